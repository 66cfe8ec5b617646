#pragma once
// The web and mail addresses inside a console's text, which the console shows as links and lets the user
// open. Only these schemes count: a peer's "file:" or "javascript:" stays text.
#include <QString>

#include <vector>

namespace murmex {

struct TConsoleUrl {
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Href; // what opening it asks for: a bare "www." address gets "http://" in front
};

// The addresses in text, in order, each without the punctuation that ends a sentence after it.
std::vector<TConsoleUrl> FindConsoleUrls(const QString& text);

} // namespace murmex
