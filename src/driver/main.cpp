#include <cstdio>
#include <string>
#include <vector>

#include "driver/tab.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    return fretscribe::run_fretscribe(args, fretscribe::Terminal{stdin, {}, stdout, nullptr});
}
