#include "app/adapter.h"

int main(int argc, char** argv) {
  return app::RunAdapter(argc, argv);
}
