#include "quenmoor/platform/qt/png_conversion.h"

#include "quenmoor/platform/files.h"
#include "quenmoor/platform/png_writer.h"
#include "quenmoor/platform/qt/image_view.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <numeric>
#include <optional>
#include <thread>

namespace quenmoor {

namespace {

// The PNG of the scan lines written whole; the empty text, or why it could not be.
std::string writePng(const PngRows& rows, const std::filesystem::path& png) {
    try {
        writeWholeFile(png, encodePng(rows));
        return {};
    } catch (const FileError& e) {
        return "cannot write the PNG file \"" + png.string() + "\": " + e.reason();
    }
}

std::string convertOne(const PngConversion& job) {
    try {
        // Scan lines kept when the bitmap was saved are the picture itself; our own bitmaps go
        // straight from their bytes to the PNG's scan lines; any other picture is decoded by Qt.
        if (job.rows) return writePng(*job.rows, job.png);
        std::vector<std::uint8_t> file;
        try {
            file = readWholeFile(job.bitmap);
        } catch (const FileError&) {
            file.clear(); // Qt's reader says why
        }
        if (std::optional<PngRows> rows = pngRowsOfBmp(file)) {
            file = {};
            return writePng(*rows, job.png);
        }
        QString error;
        const QImage picture = loadPicture(job.bitmap, &error);
        if (picture.isNull() || !savePng(picture, job.png, &error)) return error.toStdString();
        return {};
    } catch (const std::exception& e) {
        return "cannot convert \"" + job.bitmap.string() + "\" to PNG: " + e.what();
    }
}

// Converts the jobs on up to threadCount threads, the calling one included.
std::vector<std::string> convertOnThreads(const std::vector<PngConversion>& jobs, std::size_t threadCount) {
    std::vector<std::string> results(jobs.size());
    if (jobs.empty()) return results;

    // Largest pictures first, so that the summary chart does not leave one core working alone at
    // the end; a missing file sorts last and fails quickly.
    std::vector<std::uintmax_t> sizes(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(jobs[i].bitmap, ec);
        sizes[i] = ec ? 0 : size;
    }
    std::vector<std::size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < order.size();)
            results[order[k]] = convertOne(jobs[order[k]]);
    };
    const std::size_t helpers = std::min(threadCount, jobs.size()) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads only make it slower
        }
    }
    work();
    for (auto& t : threads) t.join();
    return results;
}

} // namespace

std::vector<std::string> convertBitmapsToPng(const std::vector<PngConversion>& jobs) {
    return convertOnThreads(jobs, std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<std::string> convertBitmapsToPngOnThisThread(const std::vector<PngConversion>& jobs) {
    return convertOnThreads(jobs, 1);
}

} // namespace quenmoor
