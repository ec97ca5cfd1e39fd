/*
 * The program's entry point passes the arguments after the program name to RunProgram and returns
 * its status.
 */
#include <string_view>
#include <vector>

#include "call/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return virl::RunProgram(arguments);
}
