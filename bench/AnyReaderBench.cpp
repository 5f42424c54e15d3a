// The problem-file reader: parse speed and memory. Two 10 MB files of numbers, one in rows of 16 and
// one a single array, are each read once under a counting allocator, for the heap bytes each value
// keeps, the peak heap during the read and the process's peak resident size; then their reads and a
// shipped problem's parse are timed, against converting the same numbers with std::from_chars alone
// as the floor, measured in the same run.

#include "G3D/Any.h"

#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

// --- Counting allocator: live and peak heap bytes of this program, as the allocator hands them out.

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    const std::size_t live = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (p) {
        liveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 10u << 20;
const char* const kShippedProblem = ORVANE_SOURCE_DIR "/assets/problems/computer.office.pb.any";
constexpr int kRowLength = 16;

// Numbers as problem files write them: integers and fractions, signs, separators and line ends, in
// rows of `rowLength` (a table of arrays), or all in one array when rowLength is 0.
std::string numbersText(int rowLength) {
    std::string text = rowLength ? "// numbers\n{\n    rows = (\n" : "// numbers\n(\n";
    std::uint32_t state = 12345u;
    char number[32];
    while (text.size() < kFileBytes) {
        text += rowLength ? "        (" : "    ";
        for (int i = 0; i < (rowLength ? rowLength : 16); ++i) {
            state = state * 1664525u + 1013904223u;
            const int whole = int(state >> 20) - 2048;
            const unsigned fraction = (state >> 4) & 0x3ff;
            if (fraction % 3 == 0) {
                std::snprintf(number, sizeof number, "%d", whole);
            } else {
                std::snprintf(number, sizeof number, "%d.%03u", whole, fraction % 1000);
            }
            text += number;
            text += i + 1 < rowLength || !rowLength ? ", " : "";
        }
        text += rowLength ? "),\n" : "\n";
    }
    text += rowLength ? "    )\n}\n" : ")\n";
    return text;
}

// A numbers file in a folder of its own, under a name as long as a program's problem path.
struct NumbersFile {
    fs::path folder;
    fs::path path;
    std::size_t bytes = 0;

    explicit NumbersFile(int rowLength) {
        folder = fs::temp_directory_path() /
                 ("orvane-any-reader-bench-" + std::to_string(getpid()) + "-" + std::to_string(rowLength));
        path = folder / "numbers.benchmark.pb.any";
        fs::create_directories(folder);
        const std::string text = numbersText(rowLength);
        std::ofstream(path, std::ios::binary) << text;
        bytes = text.size();
    }
    ~NumbersFile() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const NumbersFile& rowsFile() {
    static const NumbersFile file(kRowLength);
    return file;
}

const NumbersFile& flatFile() {
    static const NumbersFile file(0);
    return file;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::size_t countValues(const G3D::Any& value) {
    std::size_t n = 1;
    if (value.type() == G3D::Any::ARRAY) {
        for (const G3D::Any& item : value.array()) {
            n += countValues(item);
        }
    } else if (value.type() == G3D::Any::TABLE) {
        for (const G3D::AnyEntry& e : value.table()) {
            n += countValues(e.value);
        }
    }
    return n;
}

struct MemoryFigures {
    std::size_t values = 0;
    double bytesPerValue = 0;
    double peakHeapMB = 0;
    double maxResidentMB = 0;
};

// One read of a numbers file.
MemoryFigures measureMemory(const NumbersFile& file) {
    MemoryFigures figures;
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    {
        G3D::Any value;
        value.load(file.path.string());
        figures.peakHeapMB = double(peakBytes.load() - before) / (1 << 20);
        figures.values = countValues(value);
        // The root lives outside the heap; count it like the values it holds.
        figures.bytesPerValue = double(liveBytes.load() - before + sizeof(G3D::Any)) / double(figures.values);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.maxResidentMB = double(usage.ru_maxrss) / 1024;
    return figures;
}

void loadBenchmark(benchmark::State& state, const NumbersFile& file) {
    for (auto _ : state) {
        G3D::Any value;
        value.load(file.path.string());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes));
}

void BM_LoadRowsFile(benchmark::State& state) {
    loadBenchmark(state, rowsFile());
}

void BM_LoadFlatFile(benchmark::State& state) {
    loadBenchmark(state, flatFile());
}

// The floor: only the numbers' conversion, over the same text.
void BM_FromCharsNumbers(benchmark::State& state) {
    const std::string text = fileText(rowsFile().path);
    for (auto _ : state) {
        double sum = 0;
        const char* at = text.data();
        const char* const end = at + text.size();
        while (at < end) {
            if ((*at >= '0' && *at <= '9') || *at == '-') {
                double x = 0;
                at = std::from_chars(at, end, x).ptr;
                sum += x;
            } else {
                ++at;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseShippedProblem(benchmark::State& state) {
    const std::string name = kShippedProblem;
    const std::string text = fileText(name);
    for (auto _ : state) {
        G3D::Any value;
        value.parse(text, name);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_LoadRowsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFlatFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseShippedProblem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Before anything else has grown the heap or the resident size; the flat file's read, the
    // larger, second, so that the peak resident size it reports is its own.
    const MemoryFigures rows = measureMemory(rowsFile());
    const MemoryFigures flat = measureMemory(flatFile());
    OrvaneBench::RecordingReporter reporter(1e6);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto& ns = reporter.nanoseconds;
    const double rowsMB = double(rowsFile().bytes) / (1 << 20);
    const double flatMB = double(flatFile().bytes) / (1 << 20);
    const double problemMB = double(fs::file_size(kShippedProblem)) / (1 << 20);
    std::printf("\n%-48s %12s %12s %8s\n", "case", "rows of 16", "one array", "unit");
    std::printf("%-48s %12.1f %12.1f %8s\n", "numbers file size", rowsMB, flatMB, "MB");
    std::printf("%-48s %12zu %12zu %8s\n", "values in it", rows.values, flat.values, "values");
    std::printf("%-48s %12.1f %12.1f %8s\n", "heap kept per value after the read", rows.bytesPerValue,
                flat.bytesPerValue, "bytes");
    std::printf("%-48s %12.1f %12.1f %8s\n", "peak heap during the read", rows.peakHeapMB, flat.peakHeapMB,
                "MB");
    std::printf("%-48s %12.1f %12.1f %8s\n", "process peak resident size after the read", rows.maxResidentMB,
                flat.maxResidentMB, "MB");
    if (ns.count("BM_LoadRowsFile") && ns.count("BM_LoadFlatFile")) {
        std::printf("%-48s %12.1f %12.1f %8s\n", "read", rowsMB / (ns.at("BM_LoadRowsFile") * 1e-9),
                    flatMB / (ns.at("BM_LoadFlatFile") * 1e-9), "MB/s");
    }
    if (ns.count("BM_FromCharsNumbers")) {
        std::printf("%-48s %12.1f %12s %8s\n", "baseline: from_chars over the same numbers",
                    rowsMB / (ns.at("BM_FromCharsNumbers") * 1e-9), "", "MB/s");
    }
    std::printf("%-48s %12zu %12s %8s\n", "sizeof(G3D::Any)", sizeof(G3D::Any), "", "bytes");
    if (ns.count("BM_ParseShippedProblem")) {
        std::printf("%-48s %12.1f %12s %8s\n", "parse of a shipped problem (computer.office)",
                    problemMB / (ns.at("BM_ParseShippedProblem") * 1e-9), "", "MB/s");
    }
    benchmark::Shutdown();
    return 0;
}
