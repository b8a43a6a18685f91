// Selects composed at random from every kind of token, each with a criterion and an argument put in, held against
// what the database itself does with them (see support/sql_readings.h). The seed and the input's number make each
// again; RV_FUZZ_RUNS, RV_FUZZ_SECONDS, RV_FUZZ_SEED, RV_FUZZ_FIRST_RUN, RV_FUZZ_FINDINGS and RV_FUZZ_REPLAY are read
// as the other fuzzers read them. A replayed file holds the engine's number, the argument's and the condition, a
// line each.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "common/text.h"
#include "support/runner/watchdog.h"
#include "support/sql_readings.h"
#include "support/test_files.h"

namespace {

constexpr uint64_t kCiRuns = 45;
constexpr std::array kEngines = {Engine::Sqlite, Engine::Postgres, Engine::PostgresAnsi};

uint64_t setting(const char* name, uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

struct Input {
    size_t engine, argument;
    std::string condition;

    std::string text() const { return fmt::format("{}\n{}\n{}", engine, argument, condition); }
};

Input inputOf(uint64_t seed, uint64_t run) {
    std::seed_seq mixed{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(run),
                        static_cast<uint32_t>(run >> 32)};
    std::mt19937 random{mixed};
    const size_t engine = run % kEngines.size();
    return {engine, random() % sqlHostileTexts().size(), composedCondition(kEngines[engine], random, 3)};
}

Input replayed(const std::string& text) {
    const std::vector<std::string_view> lines = split(text, '\n');
    const auto numberAt = [&](size_t line) {
        return lines.size() > line ? std::strtoul(std::string{lines[line]}.c_str(), nullptr, 10) : 0;
    };
    const size_t start = std::min(text.size(), lines.size() > 2 ? lines[0].size() + lines[1].size() + 2 : text.size());
    return {numberAt(0) % kEngines.size(), numberAt(1) % sqlHostileTexts().size(), text.substr(start)};
}

TEST(Fuzz, SqlReadings) {
    const char* findings = std::getenv("RV_FUZZ_FINDINGS");
    const char* replay = std::getenv("RV_FUZZ_REPLAY");
    const uint64_t seed = setting("RV_FUZZ_SEED", 1), first = setting("RV_FUZZ_FIRST_RUN", 0);
    // When the runner plays the test again to confirm a leak, the brief run of the test suite will do.
    static bool played = false;
    const bool again = std::exchange(played, true);
    const uint64_t seconds = again ? 0 : setting("RV_FUZZ_SECONDS", 0);
    const uint64_t runs = replay && *replay ? 1
                          : again           ? kCiRuns
                                            : setting("RV_FUZZ_RUNS", seconds ? UINT64_MAX : kCiRuns);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{seconds ? seconds : 1000000};

    std::array<std::unique_ptr<SqlReadingJudge>, kEngines.size()> judges;
    uint64_t run = first;
    for (; run - first < runs && std::chrono::steady_clock::now() < deadline; ++run) {
        const Input input = replay && *replay ? replayed(readTestFile(replay)) : inputOf(seed, run);
        noteProgress();
        if (!judges[input.engine])
            judges[input.engine] = std::make_unique<SqlReadingJudge>(kEngines[input.engine]);
        const std::string wrong = judges[input.engine]->judge(input.condition, sqlHostileTexts()[input.argument]);
        if (!wrong.empty()) {
            const std::string path =
                fmt::format("{}/SqlReadings-seed-{}-run-{}.sql", findings && *findings ? findings : ".", seed, run);
            writeTestFile(path, input.text());
            ADD_FAILURE() << fmt::format("SqlReadings: input {} of seed {} reads apart: {}; kept in {}", run, seed,
                                         wrong, path);
            return;
        }
    }
    fmt::print("SqlReadings: {} inputs of seed {}, from {}\n", run - first, seed, first);
    for (size_t engine = 0; engine < judges.size(); ++engine) {
        if (judges[engine]) {
            fmt::print("  engine {}: {} ran alike, {} refused, {} failed alike\n", engine, judges[engine]->ran,
                       judges[engine]->refused, judges[engine]->failedAlike);
        }
    }
}

}  // namespace
