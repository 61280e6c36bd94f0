#pragma once
// The rule for a delay typed into one of the Delay page's text boxes, apart from any widget.

#include <optional>
#include <string_view>

namespace orv {

// The delay position (samples, 0..32640) that `text` asks for in `unit` (0 ms, 1 m, 2 ft), or
// nothing when the text is refused. The unit's own suffix may follow the number ("1.5ms",
// "2M", "3ft"); the number itself holds only digits and at most one decimal point. A value
// past the longest delay is limited to it; a sign is never accepted.
std::optional<int> typedDelaySamples(std::string_view text, int unit);

}  // namespace orv
