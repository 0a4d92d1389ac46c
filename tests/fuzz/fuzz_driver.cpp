// Runs the world fuzz target on seeded random inputs where libFuzzer is not
// available (GCC builds, CI). The same seed gives the same inputs.
//
//   world_fuzz_driver [--runs N] [--seed S] [--max-len BYTES]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    unsigned long runs = 2000;
    unsigned long seed = 20261220;
    unsigned long maxLength = 4096;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (flag == "--runs") {
            runs = value;
        } else if (flag == "--seed") {
            seed = value;
        } else if (flag == "--max-len") {
            maxLength = value;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::mt19937_64 engine(seed);
    std::vector<std::uint8_t> input;
    std::size_t bytes = 0;
    for (unsigned long run = 0; run < runs; ++run) {
        // Mostly short inputs, now and then long ones.
        const std::size_t length = engine() % 8 == 0 ? engine() % (maxLength + 1)
                                                       : engine() % 257;
        input.resize(length);
        for (auto& b : input) b = static_cast<std::uint8_t>(engine());
        LLVMFuzzerTestOneInput(input.data(), input.size());
        bytes += length;
    }
    std::printf("world fuzz: %lu inputs (%zu bytes) from seed %lu, no invariant broken\n", runs,
                bytes, seed);
    return 0;
}
