#include <cstring>
#include <iostream>

#include "roster/report.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "report") == 0)
    return roster::RunReportCommand(argc, argv, std::cout, std::cerr);
  return 0;
}
