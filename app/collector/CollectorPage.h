// The collector's page at "/": the latest events in a table, newest first,
// with a choice of event type. It reads "/events.json" and reads it again
// every two seconds, keeping the chosen type (also given as "?type=" in the
// address). Every value is put into the page as text, never as markup, so an
// event cannot inject anything into it.
#pragma once

#include <string>

namespace collector {

class CollectorPage {
public:
    static const std::string& Html();
    static constexpr int kRefreshMilliseconds = 2000;
};

}  // namespace collector
