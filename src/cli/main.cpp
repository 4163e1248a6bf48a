/*
 * Hands the arguments, without the program name, to RunCli.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cliapp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return trackfold::cli::RunCli(args, std::cout, std::cerr);
}
