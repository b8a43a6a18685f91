// Seeded mutation of inputs, run one after another in the checked configuration.
//
// Each input is made from the run's seed and its number alone, so that `--seed S` with the same number gives it again.
// Before it runs, an input is written to NAME.input and its seed and number to NAME.run in the findings folder, where
// a crash or a hang leaves them. An input that leaves heap blocks behind twice over, or that throws, is kept there as
// NAME-seed-S-run-N.leak or .throw, and ends the test.
//
// Settings, from the environment:
//   RV_FUZZ_RUNS       inputs to run; RV_FUZZ_SECONDS  seconds to run for (either ends it; the CI default is runs)
//   RV_FUZZ_SEED       the seed, 1 by default;  RV_FUZZ_FIRST_RUN  the number of the first input, 0 by default
//   RV_FUZZ_FINDINGS   the findings folder, the current one by default
//   RV_FUZZ_REPLAY     a file whose bytes are run once, in place of mutated inputs
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

enum class FuzzInput { Text, Binary };

// Changes that know the input's structure, which blind mutation seldom hits.
using FuzzDamage = std::function<void(std::string&, std::mt19937&)>;

struct FuzzTarget {
    std::string name;
    FuzzInput input = FuzzInput::Text;
    std::vector<std::string> seeds;
    // Tokens that mutation inserts besides those cut from the seeds.
    std::vector<std::string> tokens;
    // Runs one input. Refusing it is fine; crashing, hanging, leaking or throwing is not.
    std::function<void(const std::string&)> run;
    // When given, half the inputs are damaged so before any other mutation.
    FuzzDamage damage;
    int ciRuns = 200;
    size_t largest = 1 << 16;
};

// Makes new inputs from the seeds: flipped bits, cuts, splices, repeated runs and boundary tokens.
class Mutator {
public:
    Mutator(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens, FuzzInput input,
            size_t largest, FuzzDamage damage = {});

    std::string next(std::mt19937& random) const;

private:
    void mutateOnce(std::string& data, std::mt19937& random) const;
    const std::string& token(std::mt19937& random) const;

    const std::vector<std::string>& seeds_;
    std::vector<std::string> tokens_;
    FuzzInput input_;
    size_t largest_;
    FuzzDamage damage_;
};

// Runs the target for as long as the settings say. Fails the current test on a finding.
void fuzz(const FuzzTarget& target);

// The string literals, raw ones included, of the files of the checkout that match: a folder and an extension, such as
// {"tests/props", ".cpp"}. Those that `keep` refuses are left out.
std::vector<std::string> literalsOf(std::string_view folder, std::string_view extension,
                                    const std::function<bool(std::string_view)>& keep = {});
// The files of a folder of the checkout with the extension, whole.
std::vector<std::string> filesOf(std::string_view folder, std::string_view extension);
