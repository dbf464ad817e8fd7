// process: every recording waiting in the Waves folder, one after the other, made into a voicing
// by the same batch procedure as the processing window's "Batch Process", without a window.

#include "commands.h"

#include "quenmoor/analysis/batch.h"
#include "quenmoor/analysis/program_state.h"
#include "quenmoor/analysis/summary_chart.h"
#include "quenmoor/platform/files.h"
#include "quenmoor/platform/qt/png_conversion.h"
#include "quenmoor/platform/qt/reference_pitch_setting.h"
#include "quenmoor/platform/root_folder.h"
#include "quenmoor/platform/run_lock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace quenmoor::cli {

namespace {

constexpr const char* kUsageRest =
    " [--root DIR] [--jobs N]\n"
    "\n"
    "Processes every recording waiting in the Waves folder of the root folder into a voicing, in\n"
    "listing order. A recording that is rejected or fails stays in the Waves folder.\n"
    "\n"
    "  --root DIR  use DIR as the root folder for this run (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --jobs N    work on up to N recordings at once, at most one per core (default: the number of\n"
    "              cores); the voicings are the same for every N\n"
    "  --help      show this text\n"
    "\n"
    "Prints one line per recording (file, kind, voicing name, milliseconds, result) and a summary;\n"
    "the result of a voicing made names its sung pitch at the reference pitch of A4 chosen in the\n"
    "main window (440 Hz unless chosen): \"ok \u00B7 A3 \u22122.1 \u00A2\", or \"ok \u00B7 no clear "
    "pitch\";\n"
    "on a terminal, a progress line as well. A voicing made before under the same name is replaced,\n"
    "and the recording's line then ends in a sixth field saying so.\n"
    "Only one run works in a root folder at a time: when another holds it, this one waits a few\n"
    "seconds, then stops, naming the other.\n"
    "Exit status: 0 when every recording was processed, 1 when any was rejected or failed,\n"
    "2 when the root folder could not be prepared or another run holds it, or the arguments are wrong.\n";

// Takes "--jobs N" out of the words; nullopt (after the usage) for a missing or bad count.
std::optional<int> takeJobs(std::vector<std::string>& words, CliContext& context, const std::string& usage) {
    // hardware_concurrency may report 0, so the default is never below 1 job.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Every "--jobs N" pair is removed from the words, so a later pair overrides an earlier one.
    // The loop advances by using the iterator that erase returns.
    for (auto word = words.begin(); word != words.end();) {
        if (*word != "--jobs") {
            ++word;
            continue;
        }
        // A trailing --jobs with no value gives an empty count, which the test below refuses.
        const std::string count = word + 1 != words.end() ? *(word + 1) : std::string();
        int parsed = 0;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), parsed);
        // "0", "-3", "4x" and an empty count are all refused. The usage is printed after the
        // reason.
        if (count.empty() || error != std::errc() || end != count.data() + count.size() || parsed < 1) {
            context.err << context.program << ": --jobs needs a whole number from 1 up\n\n" << usage;
            return std::nullopt;
        }
        jobs = parsed;
        // Erasing two words is safe here because a non-empty count means the word after --jobs
        // exists.
        word = words.erase(word, word + 2);
    }
    return jobs;
}

// "12/100 recordings, 3.4 a second, 26 s left", rewritten in place on a terminal.
class ProgressLine {
  public:
    // The clock starts at construction, so the rate counts time from when the progress line is
    // made. When shown is false, no method writes anything.
    ProgressLine(std::ostream& out, bool shown, std::size_t total)
        : out_(out), shown_(shown), total_(total), started_(std::chrono::steady_clock::now()) {}

    // Before a line of its own is printed.
    void clear() {
        // The carriage return and the ANSI erase-line sequence remove the drawn progress line, so
        // the next line of output starts on a clean line.
        if (shown_ && drawn_) out_ << "\r\033[K";
        drawn_ = false;
    }
    void show(std::size_t done) {
        if (!shown_) return;
        // The total is never taken below done, so total - done cannot wrap around when more items
        // finish than were counted in the listing.
        const std::size_t total = std::max(total_, done);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        // In the first instant, elapsed time may be 0. The rate then reads 0, and the time-left
        // part is left out to avoid dividing by it.
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        std::ostringstream line;
        line << done << "/" << total << " recordings, " << std::fixed << std::setprecision(1) << rate
             << " a second";
        if (rate > 0)
            line << ", " << std::setprecision(0) << static_cast<double>(total - done) / rate << " s left";
        out_ << "\r\033[K" << line.str() << std::flush;
        drawn_ = true;
    }

  private:
    // This is a reference to the caller's stream, so that stream must outlive the ProgressLine.
    std::ostream& out_;
    bool shown_;
    std::size_t total_;
    std::chrono::steady_clock::time_point started_;
    // This records whether a line is on screen, so clear() erases only a line that was actually
    // drawn.
    bool drawn_ = false;
};

} // namespace

int processCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kUsageRest;
    // The arguments are copied because takeJobs edits the words it is given.
    std::vector<std::string> rest = args;
    const std::optional<int> jobs = takeJobs(rest, context, usage);
    if (!jobs) return 2;
    const CommandWords words = readCommandWords(rest, context, usage);
    if (words.exit) return *words.exit;
    // process takes no operands, and the first stray word is refused.
    if (!words.operands.empty()) return refuseWord(words.operands.front(), context, usage);
    const RootFolder& root = words.root;

    if (!prepareRoot(root, context)) return 2;

    // Held across the whole batch, so that no other run slips in between its recordings.
    std::optional<RunLock> lock;
    // RunLock's constructor waits up to kRunLockWait. When it throws, for example because another
    // run holds the folder, the command exits with 2 as the usage says. The lock is kept in an
    // optional so that it lives until the function returns.
    try {
        lock.emplace(root, kRunLockWait);
    } catch (const std::exception& error) {
        context.err << context.program << ": " << error.what() << "\n";
        return 2;
    }

    ProgramState program{root, {}, {}};
    ProcessingState processing(program);
    BuildChartTables(processing);

    std::error_code unlisted; // the batch says why, when it cannot list them either
    // The total is the count of .wav files in the Waves folder. The unlisted error is not read
    // here.
    ProgressLine progress(context.out, context.outIsTerminal,
                          listFiles(root.waves(), ".wav", unlisted).size());
    std::size_t done = 0;
    // No one to ask: a voicing made before is replaced, as scripts expect, and its line says so.
    BatchHooks hooks;
    // Each message first erases the progress line so that it does not share a line on the
    // terminal.
    hooks.message = [&](const std::string& text) {
        progress.clear();
        context.err << text << "\n";
    };
    hooks.convertToPng = convertBitmapsToPng;
    // A stored reference pitch is used when there is one, otherwise the default. It is clamped
    // before the batch names notes with it.
    hooks.referencePitch = clampedReferencePitch(storedReferencePitch(root).value_or(kDefaultReferencePitch));
    // This hook runs once per finished item. It prints the item's tab-separated line, with "-" for
    // an empty kind or voicing name, flushed by std::endl. It then redraws the progress line with
    // the new count.
    hooks.itemDone = [&](const BatchItem& item) {
        progress.clear();
        // Failures and silent recordings already went through the message hook; an incompatible
        // file is said here.
        if (item.result == BatchResult::Rejected && item.kind == WaveKind::Empty)
            context.err << "\"" << item.file
                        << "\": incompatible .wav file (not mono 32000 Hz 16-bit or mono 6000 Hz 8-bit); "
                           "left in the Waves folder\n";
        const char* kind = waveKindText(item.kind);
        context.out << tabField(item.file) << '\t' << (*kind ? kind : "-") << '\t'
                    << (item.voicingName.empty() ? "-" : tabField(item.voicingName)) << '\t'
                    << item.milliseconds << " ms\t" << batchResultLine(item)
                    << (item.replaced ? "\treplaced the voicing made before" : "") << std::endl;
        progress.show(++done);
    };

    // The batch runs with the chosen job count, and the hooks above print as items finish.
    const BatchOutcome batch = Batch(processing, hooks, *jobs);
    const std::vector<BatchItem>& items = batch.items;
    // The last progress line is erased before the summary, so the summary starts on a clean line.
    progress.clear();
    int processed = 0, rejected = 0, failed = 0;
    // Any result that is neither Processed nor Rejected counts as failed.
    for (const BatchItem& item : items)
        ++(item.result == BatchResult::Processed  ? processed
           : item.result == BatchResult::Rejected ? rejected
                                                  : failed);
    // A single item reads "1 recording", and any other count gets the plural.
    context.out << items.size() << " recording" << (items.size() == 1 ? "" : "s") << ": " << processed
                << " processed, " << rejected << " rejected, " << failed << " failed\n";
    // The exit status is decided from the items and from whether the Waves folder could be listed.
    return batchExitStatus(items, batch.listingError);
}

} // namespace quenmoor::cli
