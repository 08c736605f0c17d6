#include "search/search_state.h"

namespace search {

SearchStateRecord State;

}  // namespace search
