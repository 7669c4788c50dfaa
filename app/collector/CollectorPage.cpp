/*
 * Holds the browser page as one string and hands it out with the refresh period filled in. Html()
 * builds the text on its first call and returns that same string afterwards; the server's route
 * for "/" sends it as it is. In the browser, refresh() fetches "/events.json", then updates the
 * type menu and the table: once at load, again on a new choice of type, and on a timer. The script
 * and the server's listing route agree on JSON member names, so renaming one means changing both.
 */
#include "app/collector/CollectorPage.h"

namespace collector {

namespace {

// The HTML delimiter is needed because the script itself contains )" (as in " (0)"), which would
// end a plain raw string. The script's chosen starts from the address, so a reload keeps the
// filter, and replaceState updates the address without adding a history entry. When the fetch
// fails, only the status line changes and the rows of the last good answer stay.
constexpr const char* kHtml = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>arvelle-collector</title>
<style>
  body { font-family: sans-serif; margin: 1.5em; color: #222; }
  h1 { font-size: 1.3em; }
  #bar { display: flex; gap: 1.5em; align-items: center; margin-bottom: 1em; }
  table { border-collapse: collapse; width: 100%; font-size: 0.85em; }
  th, td { border-bottom: 1px solid #ddd; padding: 0.3em 0.5em; text-align: left;
           vertical-align: top; }
  th { background: #f3f3f3; }
  td.when { white-space: nowrap; }
  td.json { font-family: monospace; white-space: pre-wrap; word-break: break-all; }
  #status { color: #777; }
</style>
</head>
<body>
<h1>arvelle-collector: latest events</h1>
<div id="bar">
  <label>Type <select id="type"><option value="">(every type)</option></select></label>
  <span id="count"></span>
  <span id="status">loading</span>
</div>
<table>
  <thead><tr><th>#</th><th>received</th><th>type</th><th>session</th><th>device</th>
             <th>event</th></tr></thead>
  <tbody id="events"></tbody>
</table>
<script>
"use strict";
const select = document.getElementById("type");
const params = new URLSearchParams(location.search);
let chosen = params.get("type") || "";

function cell(row, text, cls) {
  const td = document.createElement("td");
  td.textContent = text;
  if (cls) td.className = cls;
  row.appendChild(td);
}

function showTypes(types) {
  const keep = new Set([""]);
  for (const t of types) {
    keep.add(t.type);
    let option = [...select.options].find(o => o.value === t.type);
    if (!option) {
      option = document.createElement("option");
      option.value = t.type;
      select.appendChild(option);
    }
    option.textContent = t.type + " (" + t.count + ")";
  }
  if (chosen && !keep.has(chosen)) {
    const option = document.createElement("option");
    option.value = chosen;
    option.textContent = chosen + " (0)";
    select.appendChild(option);
  }
  select.value = chosen;
}

function showEvents(events) {
  const body = document.getElementById("events");
  const rows = [];
  for (const e of events) {
    const row = document.createElement("tr");
    row.dataset.type = e.type;
    cell(row, String(e.id));
    cell(row, new Date(e.received_at).toISOString(), "when");
    cell(row, e.type, "type");
    cell(row, e.session);
    cell(row, e.device);
    cell(row, JSON.stringify(e.event), "json");
    rows.push(row);
  }
  body.replaceChildren(...rows);
  document.getElementById("count").textContent = events.length + " shown";
}

async function refresh() {
  try {
    const query = new URLSearchParams({ limit: "100" });
    if (chosen) query.set("type", chosen);
    const answer = await fetch("/events.json?" + query.toString(), { cache: "no-store" });
    const data = await answer.json();
    showTypes(data.types);
    showEvents(data.events);
    document.getElementById("status").textContent = "updated " + new Date().toLocaleTimeString();
  } catch (error) {
    document.getElementById("status").textContent = "collector unreachable";
  }
}

select.addEventListener("change", () => {
  chosen = select.value;
  const address = new URL(location.href);
  if (chosen) address.searchParams.set("type", chosen); else address.searchParams.delete("type");
  history.replaceState(null, "", address);
  refresh();
});
refresh();
setInterval(refresh, REFRESH_MS);
</script>
</body>
</html>
)HTML";

}  // namespace

const std::string& CollectorPage::Html() {
    // A local static is initialised once even when several server threads ask for the page
    // together.
    static const std::string html = [] {
        std::string text = kHtml;
        const std::string token = "REFRESH_MS";
        // The token must occur in kHtml: otherwise find gives npos and replace throws
        // std::out_of_range. Only the first occurrence is replaced, turning setInterval(refresh,
        // REFRESH_MS) into setInterval(refresh, 2000).
        text.replace(text.find(token), token.size(), std::to_string(kRefreshMilliseconds));
        return text;
    }();
    return html;
}

}  // namespace collector
