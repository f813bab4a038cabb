// Compiled by itself, outside the batches of sources: Xlib's headers define macros (None, Bool,
// Status, KeyPress...) that would reach the sources after it in a batch.
#include "InputX.h"

extern "C" {
#include <xdo.h>
}
#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

namespace inputx {

namespace {

// xdotool's own pauses: between the keys of "key" and, unless --delay says otherwise, of "type".
constexpr useconds_t kPausaTasti = 12000;
// After a click, the time a person's hand takes from the mouse to the keys. The window manager holds
// a click on a window until it has decided on focus and stacking; keys sent at once would reach the
// program before the click.
constexpr useconds_t kPausaDopoClic = 100000;

struct ChiudiXdo
{
    void operator()(xdo_t *x) const { xdo_free(x); }
};

// One connection to the display of $DISPLAY for the whole process, opened at the first input.
xdo_t *connessione()
{
    static const std::unique_ptr<xdo_t, ChiudiXdo> xdo(xdo_new(nullptr));
    return xdo.get();
}

bool numero(const std::string &s, long &n)
{
    char *fine = nullptr;
    n = std::strtol(s.c_str(), &fine, 10);
    return !s.empty() && fine && *fine == '\0';
}

} // namespace

std::string esegui(const std::vector<std::string> &parole)
{
    xdo_t *xdo = connessione();
    if (!xdo)
        return "no X display to send the input to (DISPLAY)";
    if (parole.empty())
        return "no command";
    const std::string &comando = parole[0];
    size_t i = 1;
    int rc = 0;
    if (comando == "key") {
        const bool azzera = i < parole.size() && parole[i] == "--clearmodifiers";
        if (azzera)
            ++i;
        if (i >= parole.size())
            return "key: no key";
        // the modifiers held now are let go for the keys and held again after them, as xdotool does
        charcodemap_t *tenuti = nullptr;
        int nTenuti = 0;
        if (azzera) {
            xdo_get_active_modifiers(xdo, &tenuti, &nTenuti);
            xdo_clear_active_modifiers(xdo, CURRENTWINDOW, tenuti, nTenuti);
        }
        for (; i < parole.size() && rc == 0; ++i)
            rc = xdo_send_keysequence_window(xdo, CURRENTWINDOW, parole[i].c_str(), kPausaTasti);
        if (azzera) {
            xdo_set_active_modifiers(xdo, CURRENTWINDOW, tenuti, nTenuti);
            std::free(tenuti);
        }
    } else if (comando == "keydown" || comando == "keyup") {
        if (parole.size() != 2)
            return comando + ": one key";
        rc = comando == "keydown"
                 ? xdo_send_keysequence_window_down(xdo, CURRENTWINDOW, parole[1].c_str(), kPausaTasti)
                 : xdo_send_keysequence_window_up(xdo, CURRENTWINDOW, parole[1].c_str(), kPausaTasti);
    } else if (comando == "type") {
        useconds_t pausa = kPausaTasti;
        if (i + 1 < parole.size() && parole[i] == "--delay") {
            long ms = 0;
            if (!numero(parole[i + 1], ms) || ms < 0)
                return "type: --delay takes milliseconds";
            pausa = useconds_t(ms * 1000);
            i += 2;
        }
        for (; i < parole.size() && rc == 0; ++i)
            rc = xdo_enter_text_window(xdo, CURRENTWINDOW, parole[i].c_str(), pausa);
    } else if (comando == "mousemove") {
        long x = 0, y = 0;
        if (parole.size() < 3 || !numero(parole[1], x) || !numero(parole[2], y))
            return "mousemove: x y";
        rc = xdo_move_mouse(xdo, int(x), int(y), 0);
        if (rc == 0 && parole.size() > 3) {
            long tasto = 0;
            if (parole.size() != 5 || parole[3] != "click" || !numero(parole[4], tasto))
                return "mousemove: x y click <button>";
            rc = xdo_click_window(xdo, CURRENTWINDOW, int(tasto));
            XSync(xdo->xdpy, False);
            usleep(kPausaDopoClic);
        }
    } else {
        return "unknown command " + comando;
    }
    // the requests reach the server before the caller looks for their effect, as they did when the
    // command's process ended
    XSync(xdo->xdpy, False);
    return rc == 0 ? std::string() : comando + " failed";
}

} // namespace inputx
