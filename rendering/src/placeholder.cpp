// Placeholder until the rendering computation is built.
namespace quenmoor {}
