/*
 * Turns a first argument that asks for help or the version into the text that answers it. The
 * result of ReadInfoRequest goes straight to InfoText, which returns a string and prints nothing
 * itself. Without such a request the text is empty.
 */
#include "config/usage.h"

namespace config {

InfoRequest ReadInfoRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return InfoRequest::None;
  // Later arguments are not examined: for {"my.eng", "--help"} the result is None, and both words
  // remain the program's own arguments.
  const std::string& first = arguments[0];
  if (first == "--help" || first == "-h") return InfoRequest::Help;
  if (first == "--version" || first == "-V") return InfoRequest::Version;
  return InfoRequest::None;
}

std::string InfoText(InfoRequest request, const std::string& program) {
  // KOLVEX_VERSION has to be a string literal, because the compiler joins it to the literals on
  // either side before program is prepended.
  if (request == InfoRequest::Version) return program + " " KOLVEX_VERSION "\n";
  if (request == InfoRequest::None) return "";
  // This text is the same for both programs, so program has no effect on it.
  return "Usage: kolvex [DEFINITION-FILE]\n"
         "       kolvex-probe [-o FILE] PROGRAM [ARGUMENTS...]\n"
         "       kolvex --help | --version, kolvex-probe --help | --version\n"
         "\n"
         "kolvex lets a chess GUI that speaks UCI use an engine that speaks the WinBoard\n"
         "(xboard) protocol: the GUI starts kolvex as a UCI engine, kolvex starts the engine\n"
         "that the engine definition file names and translates both ways.\n"
         "\n"
         "The definition file is the one named by the arguments (joined with single blanks);\n"
         "without arguments, Kolvex.eng in the current directory, else Kolvex.eng beside the\n"
         "kolvex program. A named file that cannot be read is reported; no other is read then.\n"
         "\n"
         "kolvex-probe starts PROGRAM as kolvex would, asks it for its features and how it\n"
         "scores mates, and writes its definition file to standard output, or to FILE with -o\n"
         "(whole or not at all). Example: kolvex-probe -o fairymax.eng /usr/games/fairymax\n"
         "\n"
         "Manual pages: man kolvex, man kolvex-probe; the same as Kolvex.html and\n"
         "kolvex-probe.html beside the program (Windows) or in /usr/share/doc/kolvex.\n";
}

}  // namespace config
