/*
 * Names each wave kind for messages, giving an empty string for any other kind, and builds the
 * processing state with zeroed matrix colours, six 256-square pictures and one 789-by-530 picture.
 */
#include "quenmoor/analysis/processing_state.h"

namespace quenmoor {

const char* waveKindText(WaveKind kind) {
    switch (kind) {
    case WaveKind::Voice:
        return "voice";
    case WaveKind::Phone:
        return "phone";
    case WaveKind::Empty:
        break;
    }
    return "";
}

ProcessingState::ProcessingState(ProgramState& program)
    : program(program), matrixColours(kMatrixColoursSide * kMatrixColoursSide * kMatrixColoursImages, 0) {
    for (int k = 1; k <= 6; ++k) picture[k] = Bitmap(256, 256);
    picture[7] = Bitmap(789, 530);
}

} // namespace quenmoor
