/*
 * Turns a level report into a picture in one pass. It first finds the largest amount among
 * earnings and prices and rounds it up to a whole number of ticks, which fixes the money scale.
 * Two small mappings, from money to height and from level index to horizontal position, then place
 * everything: grid, bars, price lines, axes and legend, with later parts painted over earlier
 * ones. A failure shows up in the status of the final PNG write.
 */
#include "app/ReportPlot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/LevelReport.h"

namespace app {

namespace {

// Channels run from 0 to 1, as cairo expects.
struct Colour {
    double r, g, b;
};

void Set(cairo_t* cr, Colour c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Draws a line of text with its left, middle or right (alignX 0, 0.5, 1) at
// x and its baseline at y; returns its width.
double Text(cairo_t* cr, const std::string& text, double x, double y, double alignX, double size,
            bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_move_to(cr, x - alignX * e.x_advance, y);
    cairo_show_text(cr, text.c_str());
    return e.x_advance;
}

const Colour kBack{1, 1, 1}, kInk{0.15, 0.15, 0.2}, kGrid{0.88, 0.89, 0.92};
const Colour kWon{0.30, 0.69, 0.31}, kFailed{0.90, 0.30, 0.24}, kOther{0.62, 0.62, 0.66};
// One line colour per upgradable stat, in LevelReport::UpgradableStats order.
const Colour kStatColours[] = {
    {0.13, 0.47, 0.86}, {0.56, 0.27, 0.78}, {0.94, 0.55, 0.10}, {0.10, 0.62, 0.62}};

std::string Label(const std::string& stat) {
    // "ATTACK_POWER" → "power"
    std::string name = stat.rfind("ATTACK_", 0) == 0 ? stat.substr(7) : stat;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

}  // namespace

// Divides the range and rounds up to the next step, so there are never more steps than asked for.
// A top of 1050 with 6 ticks gives 175, so the power is 100 and 2 x 100 is the first that
// suffices. The negated test also turns NaN away.
double ReportPlot::TickStep(double top, int ticks) {
    if (!(top > 0) || ticks < 1) return 1;
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    // Reached when the raw step lies above 5 powers: 87.5 passes 10, 20 and 50 and becomes 100.
    return 10 * power;
}

bool ReportPlot::WriteFile(const std::string& path, const engine::Json& report,
                           std::string& error) {
    // A report without a list of levels is drawn as an empty chart. This must be a named object,
    // because the reference below may bind to it for the rest of the function.
    const engine::Json empty = engine::Json::array();
    const engine::Json& levels =
        report.contains("levels") && report["levels"].is_array() ? report["levels"] : empty;
    const auto& stats = LevelReport::UpgradableStats();

    // Bars and lines share one axis, so both earnings and prices count towards its height.
    double top = 0;
    for (const auto& l : levels) {
        top = std::max(top, l.value("moneyEarned", 0.0));
        if (l.contains("prices"))
            for (const auto& [_, price] : l["prices"].items())
                top = std::max(top, price.get<double>());
    }
    // Adds 5% headroom, then rounds up to a whole step. A largest value of 500 becomes 525, the
    // step 100 and the axis top 600. With no money at all, 100 is used with a step of 20. The top
    // is therefore above zero, and yOf can divide by it.
    const double step = TickStep(top > 0 ? top * 1.05 : 100, 6);
    top = std::max(step, std::ceil((top > 0 ? top * 1.05 : 100) / step) * step);

    // Each handle frees its cairo object on every return path, and the context, declared second,
    // goes before the surface it draws on.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               &cairo_destroy);
    cairo_t* cr = context.get();
    Set(cr, kBack);
    cairo_paint(cr);

    // The plot area.
    const double left = 100, right = kWidth - 40, topY = 90, bottom = kHeight - 90;
    const double width = right - left, height = bottom - topY;
    // Pixels grow downwards, so 0 lies at the bottom edge, 610, and the axis top at 90; half the
    // range falls on 350.
    auto yOf = [&](double money) { return bottom - money / top * height; };
    // At least one slot, so that an empty report does not divide by zero. Ten levels share 1060
    // pixels, 106 each, and the first is centred at 153.
    const size_t n = std::max<size_t>(1, levels.size());
    const double slot = width / static_cast<double>(n);
    auto xOf = [&](size_t i) { return left + slot * (static_cast<double>(i) + 0.5); };

    Set(cr, kInk);
    Text(cr, "Money earned per level against the upgrade prices it met", kWidth / 2.0, 40, 0.5, 24,
         true);

    // Grid, money ticks and their labels.
    cairo_set_line_width(cr, 1);
    // Repeated adding may drift slightly past the top; the extra half step makes sure the last
    // grid line is still drawn.
    for (double v = 0; v <= top + step / 2; v += step) {
        Set(cr, kGrid);
        cairo_move_to(cr, left, yOf(v));
        cairo_line_to(cr, right, yOf(v));
        cairo_stroke(cr);
        Set(cr, kInk);
        Text(cr, std::to_string(static_cast<long long>(v)), left - 10, yOf(v) + 5, 1, 14);
    }

    // Bars: the money each level earned.
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        const std::string result = l.value("result", "");
        // Any result other than these two, or none, takes the third colour.
        Set(cr, result == "won" ? kWon : result == "failed" ? kFailed : kOther, 0.85);
        const double money = l.value("moneyEarned", 0.0);
        // Bars fill 60% of their slot up to 60 pixels: a slot of 106 gives 60, a slot of 53 gives
        // 31.8.
        const double w = std::min(60.0, slot * 0.6);
        cairo_rectangle(cr, xOf(i) - w / 2, yOf(money), w, bottom - yOf(money));
        cairo_fill(cr);
        Set(cr, kInk);
        // Every level's number while they fit, else every few.
        const size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil(40.0 / slot)));
        // Labels need about 40 pixels each. With 100 levels a slot is 10.6 wide, so every fourth
        // level is numbered, starting with the first.
        if (i % every == 0)
            Text(cr, std::to_string(l.value("level", 0)), xOf(i), bottom + 22, 0.5, 14);
    }

    // Lines: each stat's next price at the level's start.
    cairo_set_line_width(cr, 2.5);
    for (size_t s = 0; s < stats.size(); ++s) {
        const std::string name = LevelReport::StatName(stats[s]);
        Set(cr, kStatColours[s % std::size(kStatColours)]);
        // Tells whether the previous level had a price. After a gap the line starts afresh with a
        // move, so it never bridges levels where the price is unknown.
        bool drawing = false;
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto& l = levels[i];
            if (!l.contains("prices") || !l["prices"].contains(name)) {
                drawing = false;
                continue;
            }
            const double y = yOf(l["prices"][name].get<double>());
            if (drawing)
                cairo_line_to(cr, xOf(i), y);
            else
                cairo_move_to(cr, xOf(i), y);
            drawing = true;
        }
        cairo_stroke(cr);
        // A dot marks each price, which also shows a lone one between two gaps, where no line can
        // be drawn. The stroke before and each fill clear the path, so no line joins the dots.
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].contains("prices") && levels[i]["prices"].contains(name)) {
                cairo_arc(cr, xOf(i), yOf(levels[i]["prices"][name].get<double>()), 3.5, 0,
                          2 * M_PI);
                cairo_fill(cr);
            }
    }

    // Axes and their labels.
    Set(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, left, topY);
    cairo_line_to(cr, left, bottom);
    cairo_line_to(cr, right, bottom);
    cairo_stroke(cr);
    Text(cr, "level played (as the game numbers it)", left + width / 2, kHeight - 40, 0.5, 16);
    // Saving and restoring confines the shift and quarter turn to this label, which is drawn at
    // the new origin and reads upwards.
    cairo_save(cr);
    cairo_translate(cr, 30, topY + height / 2);
    cairo_rotate(cr, -M_PI / 2);
    Text(cr, "money", 0, 0, 0.5, 16);
    cairo_restore(cr);

    // Legend, along the top of the plot area.
    struct Entry {
        std::string label;
        Colour colour;
        bool bar;
    };
    std::vector<Entry> legend = {{"earned (won)", kWon, true},
                                 {"earned (failed)", kFailed, true},
                                 {"earned (other)", kOther, true}};
    // Uses the same order and the same wrap-around of colours as the price lines, so each entry
    // matches its line.
    for (size_t s = 0; s < stats.size(); ++s)
        legend.push_back({Label(LevelReport::StatName(stats[s])) + " price",
                          kStatColours[s % std::size(kStatColours)], false});
    double x = left + 10;
    for (const Entry& e : legend) {
        Set(cr, e.colour);
        if (e.bar) {
            cairo_rectangle(cr, x, topY - 24, 14, 14);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 2.5);
            cairo_move_to(cr, x, topY - 17);
            cairo_line_to(cr, x + 18, topY - 17);
            cairo_stroke(cr);
        }
        Set(cr, kInk);
        // Text is placed 24 past the marker's start and returns its width; a label 90 wide moves
        // the next entry on by 138.
        x += 24 + Text(cr, e.label, x + 24, topY - 12, 0, 13) + 24;
    }

    // Finishes pending drawing before the pixels are read for the file.
    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "\"" + path + "\": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace app
