// Whole-tree runs of the vlint command line: many small files, the fixture
// corpus replicated, and generated files of growing size, each on one core
// and on all cores. Prints files/s, MB/s and peak memory of every run, then
// for the many-file scenarios how they scale from one core to all, against
// what the machine gives with that many CPUs busy.
//
// Usage: bench_whole_tree [--vlint=PATH]... [--runs=N] [--keep] [--only=WORD]
// The inputs are generated into a fresh temporary folder; --keep leaves it.
// With several --vlint binaries each scenario runs on each in turn, so they
// are compared under the same conditions.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

struct Scenario {
    std::string name;
    std::vector<std::string> files;  // relative to the work folder
    std::uint64_t bytes = 0;
};

void writeFile(fs::path const& p, std::string const& text) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Clean function-file code: a batch of small functions, no messages.
std::string generatedCode(std::size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) {
        std::string const n = std::to_string(i);
        s += "function [out" + n + ", count] = worker" + n + "(data, opts)\n";
        s += "% Process one batch.\n";
        s += "    count = 0;\n";
        s += "    for k = 1:numel(data)\n";
        s += "        v = data(k) * opts.scale + " + n + ";\n";
        s += "        if v > 10 && ~isempty(opts.limit)\n";
        s += "            out" + n + "(k, :) = [v, v ^ 2, -v'];\n";
        s += "        else\n";
        s += "            count = count + 1;  % other\n";
        s += "        end\n";
        s += "    end\n";
        s += "    f = @(x) x .* 2 + count;\n";
        s += "    msg = sprintf('%d done', count);\n";
        s += "end\n";
    }
    return s;
}

// A script of top-level loops, each over two fresh variables: the reaching
// definitions grow with the file while every loop touches only its own.
std::string loopScript(std::size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) {
        std::string const n = std::to_string(i);
        s += "a" + n + " = 1;\nb" + n + " = a" + n + ";\nwhile b" + n + " < 10\n";
        s += "    b" + n + " = b" + n + " + a" + n + ";\nend\n";
    }
    return s;
}

// The same shape with top-level IF blocks: each branch join must cost what
// the branches change, not every variable defined so far.
std::string ifScript(std::size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i) {
        std::string const n = std::to_string(i);
        s += "a" + n + " = 1;\nb" + n + " = a" + n + ";\nif b" + n + " < 10\n";
        s += "    b" + n + " = b" + n + " + a" + n + ";\nelse\n    a" + n + " = 2;\nend\n";
    }
    return s;
}

// In a forked child: becomes the vlint binary run in dir on the given cores,
// its output dropped.
[[noreturn]] void execOnCores(std::string const& vlint, fs::path const& dir, std::vector<char*>& argv,
                              cpu_set_t const& cores) {
    sched_setaffinity(0, sizeof cores, &cores);
    if (chdir(dir.c_str()) != 0) _exit(127);
    int const null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    execv(vlint.c_str(), argv.data());
    _exit(127);
}

// The vlint binary with the files, on the given cores; standard output is
// dropped. Time is wall-clock; the peak is the child's largest resident set.
RunResult runOnce(std::string const& vlint, fs::path const& dir, std::vector<std::string> const& files,
                  cpu_set_t const& cores) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(vlint.c_str()));
    for (std::string const& f : files) argv.push_back(const_cast<char*>(f.c_str()));
    argv.push_back(nullptr);
    auto const start = std::chrono::steady_clock::now();
    pid_t const pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) execOnCores(vlint, dir, argv, cores);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto const end = std::chrono::steady_clock::now();
    RunResult r;
    r.seconds = std::chrono::duration<double>(end - start).count();
    r.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Best time of several runs, largest peak.
RunResult measure(std::string const& vlint, fs::path const& dir, Scenario const& s, cpu_set_t const& cores,
                  int runs) {
    RunResult best;
    for (int i = 0; i < runs; ++i) {
        RunResult const r = runOnce(vlint, dir, s.files, cores);
        if (i == 0 || r.seconds < best.seconds) best.seconds = r.seconds;
        best.peakMegabytes = std::max(best.peakMegabytes, r.peakMegabytes);
        best.status = r.status;
    }
    return best;
}

// Seconds each copy takes when one copy per CPU of cpus runs at once, each
// pinned to its own CPU; standard output is dropped.
std::vector<double> runCopiesAtOnce(std::string const& vlint, fs::path const& dir,
                                    std::vector<std::string> const& files, std::vector<int> const& cpus) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(vlint.c_str()));
    for (std::string const& f : files) argv.push_back(const_cast<char*>(f.c_str()));
    argv.push_back(nullptr);
    auto const start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    for (int const cpu : cpus) {
        pid_t const pid = fork();
        if (pid < 0) {
            std::perror("fork");
            std::exit(2);
        }
        if (pid == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            execOnCores(vlint, dir, argv, one);
        }
        pids.push_back(pid);
    }
    std::vector<double> seconds(pids.size(), 0);
    for (std::size_t done = 0; done < pids.size(); ++done) {
        int status = 0;
        pid_t const pid = wait(&status);
        auto const end = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < pids.size(); ++i)
            if (pids[i] == pid) seconds[i] = std::chrono::duration<double>(end - start).count();
    }
    return seconds;
}

// The first n CPUs of a set, in order.
cpu_set_t firstCpus(std::vector<int> const& cpus, std::size_t n) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < n && i < cpus.size(); ++i) CPU_SET(cpus[i], &set);
    return set;
}

// How a many-file scenario scales with the cores it gets, against what the
// machine itself gives: for n = 1, 2, 4, ... and all CPUs, a run on the first
// n CPUs, and n one-core copies at once, one per CPU. The copies' throughput
// against one copy alone bounds what any run on n cores can gain; "needed" is
// 0.7 x n. Rounds interleave the cells so drift hits them alike; each cell
// keeps its best.
void printScaling(std::string const& vlint, fs::path const& dir, Scenario const& s, cpu_set_t const& all,
                  int runs) {
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cpus.push_back(c);
    std::vector<std::size_t> counts;
    for (std::size_t n = 1; n < cpus.size(); n *= 2) counts.push_back(n);
    counts.push_back(cpus.size());
    std::vector<double> ours(counts.size(), 0);
    std::vector<double> copies(counts.size(), 0);
    for (int round = 0; round < runs; ++round)
        for (std::size_t i = 0; i < counts.size(); ++i) {
            double const t = runOnce(vlint, dir, s.files, firstCpus(cpus, counts[i])).seconds;
            if (round == 0 || t < ours[i]) ours[i] = t;
            std::vector<int> const some(cpus.begin(), cpus.begin() + static_cast<std::ptrdiff_t>(counts[i]));
            std::vector<double> const each = runCopiesAtOnce(vlint, dir, s.files, some);
            double const slowest = *std::max_element(each.begin(), each.end());
            if (round == 0 || slowest < copies[i]) copies[i] = slowest;
        }
    std::printf("scaling, %s (best of %d; one core %.3f s):\n", s.name.c_str(), runs, ours[0]);
    std::printf("  %5s %9s %8s %13s %18s %8s\n", "cores", "seconds", "ours x", "copies slowest", "machine x (copies)",
                "needed");
    for (std::size_t i = 0; i < counts.size(); ++i) {
        double const n = static_cast<double>(counts[i]);
        std::printf("  %5zu %9.4f %8.2f %13.4f s %18.2f %8.1f\n", counts[i], ours[i], ours[0] / ours[i], copies[i],
                    n * copies[0] / copies[i], 0.7 * n);
    }
    std::fflush(stdout);
}

void printHeader() {
    std::printf("%-34s %6s %8s %5s %9s %10s %8s %8s %7s %6s\n", "scenario", "files", "MB", "cores", "seconds",
                "files/s", "MB/s", "peak MB", "B/srcB", "exit");
}

void printRow(Scenario const& s, int cores, RunResult const& r, double baselineMegabytes) {
    double const mb = static_cast<double>(s.bytes) / 1e6;
    // Memory per source byte above the peak of a run on one empty file.
    double const perByte =
        s.bytes == 0 ? 0 : std::max(0.0, r.peakMegabytes - baselineMegabytes) * 1048576.0 / static_cast<double>(s.bytes);
    std::printf("%-34s %6zu %8.2f %5d %9.3f %10.0f %8.2f %8.1f %7.1f %6d\n", s.name.c_str(), s.files.size(), mb, cores,
                r.seconds, static_cast<double>(s.files.size()) / r.seconds, mb / r.seconds, r.peakMegabytes, perByte,
                r.status);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> binaries;
    int runs = 3;
    bool keep = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a.rfind("--vlint=", 0) == 0) binaries.push_back(fs::absolute(a.substr(8)).string());
        else if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
        else if (a == "--keep") keep = true;
        else if (a.rfind("--only=", 0) == 0) only = a.substr(7);
        // Other words (the options of the other benchmarks) are ignored.
    }
    if (binaries.empty()) binaries.push_back(VLINT_CLI_PATH);

    std::string tmpl = (fs::temp_directory_path() / "vlint-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    fs::path const dir = tmpl;

    std::vector<Scenario> scenarios;
    {
        Scenario s{"1000 one-line files", {}, 0};
        for (int i = 0; i < 1000; ++i) {
            std::string const name = "tiny/t" + std::to_string(i) + ".m";
            std::string const text = "v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
            writeFile(dir / name, text);
            s.files.push_back(name);
            s.bytes += text.size();
        }
        scenarios.push_back(std::move(s));
    }
    {
        Scenario s{"fixture corpus replicated", {}, 0};
        std::vector<fs::path> corpus;
        for (auto const& e : fs::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus"))
            if (e.path().extension() == ".m") corpus.push_back(e.path());
        std::sort(corpus.begin(), corpus.end());
        for (int copy = 0; !corpus.empty() && s.files.size() < 1000; ++copy)
            for (fs::path const& p : corpus) {
                std::string const name = "corpus/c" + std::to_string(copy) + "/" + p.filename().string();
                fs::create_directories((dir / name).parent_path());
                fs::copy_file(p, dir / name);
                s.files.push_back(name);
                s.bytes += fs::file_size(p);
            }
        scenarios.push_back(std::move(s));
    }
    for (int mb : {1, 4, 16}) {
        std::string const name = "gen/gen" + std::to_string(mb) + "mb.m";
        std::string const text = generatedCode(static_cast<std::size_t>(mb) << 20);
        writeFile(dir / name, text);
        scenarios.push_back(Scenario{"generated " + std::to_string(mb) + " MB file", {name}, text.size()});
    }
    {
        std::string const text = loopScript(std::size_t{1} << 20);
        writeFile(dir / "gen/loops1mb.m", text);
        scenarios.push_back(Scenario{"script of loops 1 MB", {"gen/loops1mb.m"}, text.size()});
    }
    {
        std::string const text = ifScript(std::size_t{1} << 20);
        writeFile(dir / "gen/ifs1mb.m", text);
        scenarios.push_back(Scenario{"script of ifs 1 MB", {"gen/ifs1mb.m"}, text.size()});
    }
    writeFile(dir / "gen/empty.m", "");

    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            CPU_SET(c, &one);
            break;
        }
    int const allCount = CPU_COUNT(&all);

    std::vector<double> baselines;
    for (std::size_t b = 0; b < binaries.size(); ++b) {
        baselines.push_back(measure(binaries[b], dir, Scenario{"empty", {"gen/empty.m"}, 0}, one, runs).peakMegabytes);
        std::printf("vlint %zu: %s (peak of one empty file: %.1f MB)\n", b, binaries[b].c_str(), baselines.back());
    }
    std::printf("best of %d runs; B/srcB = (peak - peak of one empty file) / source bytes\n", runs);
    printHeader();
    for (Scenario const& s : scenarios) {
        if (!only.empty() && s.name.find(only) == std::string::npos) continue;
        for (int cores : {1, allCount}) {
            // A single large file uses a second core too (scan, fresh pages).
            if (cores > 1 && allCount == 1) continue;
            for (std::size_t b = 0; b < binaries.size(); ++b) {
                Scenario labelled = s;
                if (binaries.size() > 1) labelled.name = "[" + std::to_string(b) + "] " + s.name;
                printRow(labelled, cores, measure(binaries[b], dir, s, cores == 1 ? one : all, runs), baselines[b]);
            }
        }
    }
    // How the many-file scenarios scale, against the machine's own bound.
    if (allCount > 1)
        for (Scenario const& s : scenarios) {
            if (s.files.size() < 2 || (!only.empty() && s.name.find(only) == std::string::npos)) continue;
            for (std::string const& vlint : binaries) printScaling(vlint, dir, s, all, runs);
        }
    if (keep) std::printf("inputs kept in %s\n", dir.c_str());
    else fs::remove_all(dir);
    return 0;
}
