// The program's start beside a bare Qt 6 dialog of the same size showing one
// label of Chinese text (bare_dialog), started in turn on the same machine,
// each asked for its start-up report (VELMORA_STARTUP_REPORT) and stopped
// once it has printed it. The figures are the medians over the iterations:
// the time from the start to the window shown and to its first frame, the
// GUI thread's time off the processor, the resident memory, the refreshes
// queued and merged, the widgets built; and the program's times and memory
// as multiples of the bare dialog's. The display is the one Qt finds
// (QT_QPA_PLATFORM; offscreen or a virtual X display). VELMORA_BENCH_PROGRAM
// and VELMORA_BENCH_BARE name other builds of the two to time instead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kReportTimeoutMs = 30000;

using Report = std::map<std::string, std::string>;

long long MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

Report Parse(const std::string& line) {
    Report report;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq != std::string::npos) report[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return report;
}

// Starts the program with its report asked for, reads the report and stops it.
std::optional<Report> StartAndReport(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("VELMORA_STARTUP_REPORT=", 0) != 0) env.emplace_back(*e);
    }
    const size_t reportAt = env.size();
    env.emplace_back();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);

    const long long started = MonotonicNs();
    env[reportAt] = "VELMORA_STARTUP_REPORT=" + std::to_string(started);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }

    std::string text;
    std::optional<Report> report;
    while (!report && MonotonicNs() - started < kReportTimeoutMs * 1'000'000LL) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        for (size_t at = text.find("startup "); at != std::string::npos; at = std::string::npos) {
            const size_t end = text.find('\n', at);
            if (end != std::string::npos) report = Parse(text.substr(at, end - at));
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out[0]);
    return report;
}

std::string Program(const char* variable, const char* built) {
    const char* named = std::getenv(variable);
    return named && *named ? named : built;
}

double Number(const Report& r, const char* key) {
    auto it = r.find(key);
    return it == r.end() ? 0.0 : std::atof(it->second.c_str());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

void BM_StartUp(benchmark::State& state) {
    const std::string programPath = Program("VELMORA_BENCH_PROGRAM", VELMORA_PROGRAM);
    const std::string barePath = Program("VELMORA_BENCH_BARE", BARE_DIALOG_PROGRAM);
    // The bare dialog takes the size and the font the program's window has.
    const std::optional<Report> first = StartAndReport(programPath, {});
    if (!first) {
        state.SkipWithError("the program printed no start-up report");
        return;
    }
    const std::string size = first->count("size") ? first->at("size") : "874x698";
    const std::string width = size.substr(0, size.find('x'));
    const std::string height = size.substr(size.find('x') + 1);
    const std::vector<std::string> bareArgs{width, height, first->count("font") ? first->at("font") : ""};

    std::vector<Report> program, bare;
    bool programFirst = true;
    for (auto _ : state) {
        std::optional<Report> p, b;
        if (programFirst) {
            p = StartAndReport(programPath, {});
            b = StartAndReport(barePath, bareArgs);
        } else {
            b = StartAndReport(barePath, bareArgs);
            p = StartAndReport(programPath, {});
        }
        programFirst = !programFirst;
        if (!p || !b) {
            state.SkipWithError("a start-up report is missing");
            return;
        }
        program.push_back(*p);
        bare.push_back(*b);
        state.SetIterationTime(Number(*p, "shown_us") / 1e6);
    }

    auto median = [](const std::vector<Report>& runs, const char* key, double scale) {
        std::vector<double> v;
        for (const Report& r : runs) v.push_back(Number(r, key) * scale);
        return Median(v);
    };
    const double shown = median(program, "shown_us", 1e-3), bareShown = median(bare, "shown_us", 1e-3);
    const double frame = median(program, "frame_us", 1e-3), bareFrame = median(bare, "frame_us", 1e-3);
    const double rss = median(program, "rss_kb", 1.0 / 1024), bareRss = median(bare, "rss_kb", 1.0 / 1024);
    state.counters["shown_ms"] = shown;
    state.counters["frame_ms"] = frame;
    state.counters["blocked_ms"] = median(program, "blocked_us", 1e-3);
    state.counters["rss_MB"] = rss;
    state.counters["refreshes"] = median(program, "refreshes", 1);
    state.counters["merged"] = median(program, "merged", 1);
    state.counters["widgets"] = median(program, "widgets", 1);
    state.counters["bare_shown_ms"] = bareShown;
    state.counters["bare_frame_ms"] = bareFrame;
    state.counters["bare_blocked_ms"] = median(bare, "blocked_us", 1e-3);
    state.counters["bare_rss_MB"] = bareRss;
    state.counters["bare_widgets"] = median(bare, "widgets", 1);
    state.counters["shown_x"] = bareShown > 0 ? shown / bareShown : 0;
    state.counters["frame_x"] = bareFrame > 0 ? frame / bareFrame : 0;
    state.counters["rss_x"] = bareRss > 0 ? rss / bareRss : 0;
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
