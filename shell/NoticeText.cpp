/*
 * Replaces the first remaining-time phrase with a longer wording, chosen by the marker found in
 * the text, within the length limit.
 */
#include "shell/NoticeText.h"

#include <string_view>

namespace {

constexpr std::size_t kMaxNoticeLength = 511;
constexpr std::string_view kRemainingTime = "剩余时长";
constexpr std::string_view kFreeTimeToday = "您今天获赠的免费时长还有";
constexpr std::string_view kPromotionTime = "您在优惠活动中获赠的时长还有";
constexpr std::string_view kPaidTime = "充值剩余时长";

}  // namespace

std::string RewriteNoticeText(const char* text) {
  // The text must not be null.
  std::size_t length = 0;
  while (length < kMaxNoticeLength && text[length] != '\0') ++length;
  std::string notice(text, length);
  const std::size_t remaining = notice.find(kRemainingTime);
  if (remaining == std::string::npos) return notice;

  const auto rewrite = [&](std::string_view spelt, char marker) {
    // The replacement comes first: erasing a marker that stands before the phrase would shift the
    // position held in remaining.
    notice.replace(remaining, kRemainingTime.size(), spelt);
    if (marker != '\0') notice.erase(notice.find(marker), 1);
  };
  // A comma wins when both markers are present.
  if (notice.find(',') != std::string::npos) {
    rewrite(kFreeTimeToday, ',');
  } else if (notice.find(';') != std::string::npos) {
    rewrite(kPromotionTime, ';');
  } else {
    rewrite(kPaidTime, '\0');
  }
  if (notice.size() > kMaxNoticeLength) notice.resize(kMaxNoticeLength);
  return notice;
}
