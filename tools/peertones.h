#pragma once
// The demo ring tones of the stand-alone peer (tools/tones/*.mp3, compiled in).
#include <string_view>
#include <vector>

const std::vector<std::string_view>& DemoRingtones();
