#pragma once

#include <string>

// The play-time notice as the player sees it: the server's "剩余时长" is spelt out by the kind
// of time the text describes (a "," marks free time given today, a ";" time given by a
// promotion, otherwise paid time), and the marker is dropped. At most 511 characters of the
// text are taken and given back.
std::string RewriteNoticeText(const char* text);
