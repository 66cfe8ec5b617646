#pragma once
// The product's addresses on the web, and the command that opens its home page.
#include <QString>

namespace murmex {

// The home page that text 107 names.
inline constexpr char kHomePageAddress[] = "http://www.murmexchat.example/";
inline constexpr char kSupportMailAddress[] = "support@murmexchat.example";
inline constexpr char kMakerName[] = "Quorvane Software";
inline constexpr char kMakerPageAddress[] = "http://www.quorvane.example/";

// "mailto:" the support address, with the subject already filled in.
QString SupportMailUrl();

// The "Murmex Chat on the Web" command: the home page in the desktop's browser. False when nothing took it.
bool OpenHomePage();

} // namespace murmex
