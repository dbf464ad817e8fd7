// rename and delete: a voicing renamed or deleted the way the main window's catalogue menu does it.

#include "commands.h"

#include "quenmoor/platform/qt/trash.h"
#include "quenmoor/viewer/voicing_edits.h"

#include <algorithm>

namespace quenmoor::cli {

namespace {

constexpr const char* kRenameUsageRest =
    " VOICING NEWNAME [--root DIR]\n"
    "\n"
    "Renames a voicing: its folder in Matrices and its files named after it, together. The new name\n"
    "is judged as processing judges a recording's name: none of \\ / : * ? < > | , . and not a voicing\n"
    "there is already. A rename that fails leaves the voicing whole under its old name.\n"
    "\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Exit status: 0 when renamed, 1 when refused or failed (the reason goes to standard error),\n"
    "2 when the arguments are wrong.\n";

constexpr const char* kDeleteUsageRest =
    " VOICING [--for-good] [--root DIR]\n"
    "\n"
    "Moves a voicing's folder to the desktop's trash. Where the trash cannot take it, the voicing is\n"
    "deleted for good only with --for-good. A delete that fails leaves the voicing whole.\n"
    "\n"
    "  --for-good  delete for good when the trash cannot take the voicing\n"
    "  --root DIR  use DIR as the root folder (default: QUENMOOR_ROOT, else ~/Quenmoor)\n"
    "  --help      show this text\n"
    "\n"
    "Prints \"trashed\" or \"deleted\". Exit status: 0 when the voicing went, 1 when it stayed (the\n"
    "reason goes to standard error), 2 when the arguments are wrong.\n";

} // namespace

int renameCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kRenameUsageRest;
    // --root and --help are handled here, and the two operands are the old and new names.
    const CommandWords words = readCommandWords(args, context, usage);
    if (words.exit) return *words.exit;
    if (words.operands.size() != 2) {
        context.err << context.program << ": needs the voicing and its new name\n\n" << usage;
        return 2;
    }
    try {
        // A refused or failed rename throws VoicingEditError. Its message goes to standard error
        // without the program-name prefix, and the command exits with 1.
        RenameVoicing(words.root, words.operands[0], words.operands[1]);
    } catch (const VoicingEditError& e) {
        context.err << e.what() << "\n";
        return 1;
    }
    // On success, the old name, new name and "renamed" are printed tab-separated, and std::endl
    // flushes the line.
    context.out << words.operands[0] << '\t' << words.operands[1] << "\trenamed" << std::endl;
    return 0;
}

int deleteCommand(const std::vector<std::string>& args, CliContext& context) {
    const std::string usage = "Usage: " + context.program + kDeleteUsageRest;
    std::vector<std::string> rest = args;
    // Only the first --for-good is taken out before the rest of the words are read. A second one
    // stays among the words.
    const auto forGood = std::find(rest.begin(), rest.end(), "--for-good");
    const bool mayDelete = forGood != rest.end();
    if (mayDelete) rest.erase(forGood);
    const CommandWords words = readCommandWords(rest, context, usage);
    if (words.exit) return *words.exit;
    if (words.operands.size() != 1) {
        context.err << context.program << ": needs one voicing\n\n" << usage;
        return 2;
    }
    const std::string& voicing = words.operands[0];
    VoicingDeletion deletion = VoicingDeletion::Kept;
    try {
        // Trashing is tried through moveToTrash. The callback answers whether deleting for good is
        // allowed; it ignores its text and returns whether --for-good was given.
        deletion = DeleteVoicing(words.root, voicing, moveToTrash,
                                 [mayDelete](const std::string&) { return mayDelete; });
    } catch (const VoicingEditError& e) {
        context.err << e.what() << "\n";
        return 1;
    }
    // Kept means the trash refused and deleting for good was not allowed. This exits with 1 and
    // names the option that would allow it.
    if (deletion == VoicingDeletion::Kept) {
        context.err << "The trash cannot take the voicing \"" << voicing
                    << "\"; it was kept. Add --for-good to delete it for good.\n";
        return 1;
    }
    // The printed outcome is either "trashed" or "deleted", tab-separated after the voicing name.
    context.out << voicing << '\t' << (deletion == VoicingDeletion::Trashed ? "trashed" : "deleted")
                << std::endl;
    return 0;
}

} // namespace quenmoor::cli
