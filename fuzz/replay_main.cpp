// Replays fuzz inputs (files, or every file in the directories named) through
// the fuzz target, so that the corpus and the kept reproducers run as tests.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                    inputs.push_back(entry.path());
        } else {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    // The slowest input is reported: every input must stay far below a second.
    std::chrono::duration<double> slowest{0};
    std::filesystem::path slowest_input;
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took > slowest) {
            slowest = took;
            slowest_input = path;
        }
    }
    std::printf("replayed %zu inputs; slowest %s in %.3f ms\n", inputs.size(), slowest_input.c_str(),
                slowest.count() * 1000);
    if (slowest > std::chrono::seconds(1)) {
        std::fprintf(stderr, "an input took longer than a second\n");
        return 1;
    }
    return 0;
}
