// `arvelle-collector`: a local stand-in for the maker's event collection
// server and prediction service, for development runs of the game
// (`arvelle --collector http://127.0.0.1:PORT`). It stores what it receives
// in an SQLite file and shows the latest events at http://127.0.0.1:PORT/.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/collector/CollectorServer.h"
#include "app/collector/CollectorStore.h"
#include "app/collector/PredictionTable.h"

namespace {

// A signal handler may portably write only a few kinds of object, and this is one; volatile makes
// the main loop read it afresh.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
}

// The default port and database name are set again in main, so change them in both places.
const char* kUsage = R"(usage: arvelle-collector [options]
  --port N           loopback port to serve on (default 8765; 0 picks a free one)
  --db FILE          SQLite database of the received events (default collector.db)
  --predictions FILE answers for /ml_features (see PredictionTable.h; default:
                     every prediction answers {"err":true})
  --help             this text
Serves on 127.0.0.1 only. Prints "arvelle-collector: listening on URL" once ready
and runs until interrupted.
)";

// Returns 2 for a wrong command line; failures while running return 1.
int Fail(const std::string& message) {
    std::cerr << "arvelle-collector: " << message << " (see arvelle-collector --help)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int port = 8765;
    std::string db = "collector.db", predictions;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // Checked before the value, so an unknown option in last place is reported as unknown, not
        // as lacking a value.
        if (option != "--port" && option != "--db" && option != "--predictions")
            return Fail("unknown option " + option);
        if (i + 1 >= args.size()) return Fail(option + " needs a value");
        // The next argument is taken whatever it looks like: in "--port --db" the text "--db"
        // becomes the port and is refused below.
        const std::string& value = args[++i];
        if (option == "--port") {
            char* end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "80x" fails on *end. An empty
            // value would pass as 0 without its own test, and a huge number is clamped by strtol
            // and then fails the range.
            if (value.empty() || *end != '\0' || n < 0 || n > 65535)
                return Fail("--port takes a number from 0 to 65535, not " + value);
            port = static_cast<int>(n);
        } else if (option == "--db") {
            db = value;
        } else {
            predictions = value;
        }
    }
    try {
        // The store is declared before the server and so destroyed after it, as the server holds a
        // reference to it. The prediction file is read before Start, so a bad one ends the program
        // before it listens.
        collector::CollectorStore store(db);
        collector::PredictionTable table = predictions.empty()
                                               ? collector::PredictionTable{}
                                               : collector::PredictionTable::FromFile(predictions);
        collector::CollectorServer server(store, std::move(table));
        server.Start(port);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        // Port() gives the real number even for --port 0, and std::endl flushes, so a script
        // reading through a pipe sees the line at once.
        std::cout << "arvelle-collector: listening on http://127.0.0.1:" << server.Port()
                  << std::endl;
        sigset_t none;
        sigemptyset(&none);
        while (!stopRequested) sigsuspend(&none);
        // Stopping first lets running requests finish, so the count printed next includes their
        // events.
        server.Stop();
        std::cout << "arvelle-collector: stopped with " << store.EventCount() << " events"
                  << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "arvelle-collector: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
