#pragma once

/// The family the forms and style sheets name for every text, in its Chinese and English names.
/// Neither is installed on Linux desktops; installFontSubstitutions() maps both to a CJK font.
inline constexpr const char *formFontFamilyChinese = "微软雅黑";
inline constexpr const char *formFontFamily = "Microsoft YaHei";

/// Makes the form font family resolve to an installed CJK font (WenQuanYi Micro Hei, else Noto Sans
/// CJK SC), so Chinese texts render instead of boxes and the look stays close to the design.
/// Call once, after the application object exists and before any window is built.
void installFontSubstitutions();
