// The controls both effect-light library editors hold under one number (the
// scene-mode editor's template 219 and the voice-mode editor's 221): the copy
// group, the status text that copies and transfers share, the block text,
// the file buttons and the transfer's progress bar. The editors' headers name them from here, and so does
// the code both editors share (the copy, the files, the transfer's steps).
#pragma once

namespace libraries::ids {

inline constexpr int kCopySourceModeCombo = 1664;  // "源效果灯模式："
inline constexpr int kCopySourceStepCombo = 1100;  // "步骤号：" "全部", "1" to "64"
inline constexpr int kCopySourcePageCombo = 1663;  // "页码号：" "全部", the fixture names
inline constexpr int kCopyToCurrentButton = 1665;  // "复制到当前"
inline constexpr int kStatusText = 1808;           // a copy's, a backup's or a load's text
inline constexpr int kBackupButton = 1889;         // "备份"
inline constexpr int kBlockText = 1891;            // the block in flight, two hex digits
inline constexpr int kLoadButton = 1892;           // "加载"
inline constexpr int kProgressBar = 1446;          // a transfer's progress

}  // namespace libraries::ids
