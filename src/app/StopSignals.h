#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a call on the user-interface thread, so that being told to stop
// closes the chat as the user's close would: the leaving announcement goes out and the settings are written.
#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace murmex {

class TStopSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; only one instance may exist at a time.
    explicit TStopSignals(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~TStopSignals() override;
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    // Runs on the event loop's thread with the number of the signal that arrived.
    std::function<void(int signalNumber)> OnSignal;

private:
    void ReadPipe();

    int FPipe[2] = {-1, -1};
    QSocketNotifier* FNotifier = nullptr;
    std::vector<int> FSignals;
};

} // namespace murmex
