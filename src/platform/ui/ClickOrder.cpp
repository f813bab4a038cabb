#include "ClickOrder.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

namespace {

using Evento = std::array<uchar, 32>; // an X event as it came: every core event is 32 bytes

quint32 ora(const uchar *e, int posizione)
{
    quint32 t = 0;
    std::memcpy(&t, e + posizione, sizeof t);
    return t;
}

// Whether X time `a` comes at or after `b` (the server's clock is 32 bits of milliseconds, and
// wraps).
bool nonPrima(quint32 a, quint32 b)
{
    return qint32(a - b) >= 0;
}

class Ordine : public QAbstractNativeEventFilter
{
public:
    Ordine(xcb_connection_t *c, uchar opcodeInput) : m_c(c), m_input(opcodeInput)
    {
        m_scadenza.setSingleShot(true);
        m_scadenza.setInterval(ClickOrder::kAttesaMassima);
        QObject::connect(&m_scadenza, &QTimer::timeout, &m_scadenza, [this]() {
            m_clicAttesi.clear();
            riconsegna();
        });
    }
    bool nativeEventFilter(const QByteArray &tipo, void *messaggio, qintptr *) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const uchar *>(messaggio);
        switch (e[0] & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            // a key typed after a click awaited (by the server's clock), or after keys kept: kept
            // too, in its order
            const quint32 t = ora(e, 4);
            if (m_tenuti.empty() && (m_clicAttesi.empty() || !nonPrima(t, m_clicAttesi.front())))
                return false;
            Evento copia;
            std::memcpy(copia.data(), e, copia.size());
            m_tenuti.push_back(copia);
            return true;
        }
        case XCB_BUTTON_PRESS:
            arrivato(ora(e, 4));
            return false;
        case XCB_GE_GENERIC: {
            if (e[1] != m_input)
                return false;
            quint16 tipoXi = 0;
            std::memcpy(&tipoXi, e + 8, sizeof tipoXi);
            const quint32 t = ora(e, 12);
            quint16 dispositivo = 0;
            std::memcpy(&dispositivo, e + 10, sizeof dispositivo);
            if (tipoXi == XCB_INPUT_BUTTON_PRESS) {
                // the pointer's own (master) device: a physical device's (slave) press comes at once,
                // whatever the window manager holds, and the program leaves it aside
                if (dispositivo == m_puntatore)
                    arrivato(t);
                return false;
            }
            if (tipoXi == XCB_INPUT_RAW_BUTTON_PRESS) {
                // a button went down somewhere on the display (1 to 3: the wheel's turns come as
                // buttons too, and are no click): over one of the program's windows, its click is
                // on the way
                quint32 bottone = 0;
                std::memcpy(&bottone, e + 16, sizeof bottone);
                if (bottone >= 1 && bottone <= 3 && QGuiApplication::topLevelAt(QCursor::pos())) {
                    m_puntatore = dispositivo;
                    m_clicAttesi.push_back(t);
                    m_scadenza.start();
                }
                return true; // the program's windows never asked for these
            }
            return false;
        }
        default:
            return false;
        }
    }
    int tenuti() const { return int(m_tenuti.size()); }
    int attesi() const { return int(m_clicAttesi.size()); }

private:
    // A click came, made at X time `t`: it is no longer awaited, nor any made before it.
    void arrivato(quint32 t)
    {
        while (!m_clicAttesi.empty() && nonPrima(t, m_clicAttesi.front()))
            m_clicAttesi.pop_front();
        if (m_clicAttesi.empty()) {
            m_scadenza.stop();
            riconsegna();
        }
    }
    // The keys kept go to the server again, to the window that has the focus now: they come back
    // after every event the server has sent the program so far (the click and its release among
    // them), each with its own time and the state of the modifiers it was typed with.
    void riconsegna()
    {
        if (m_tenuti.empty())
            return;
        QWindow *fuoco = QGuiApplication::focusWindow();
        while (!m_tenuti.empty()) {
            Evento e = m_tenuti.front();
            m_tenuti.pop_front();
            auto *k = reinterpret_cast<xcb_key_press_event_t *>(e.data());
            k->response_type &= 0x7f;
            if (fuoco)
                k->event = xcb_window_t(fuoco->winId());
            const quint32 maschera =
                k->response_type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
            xcb_send_event(m_c, 0, k->event, maschera, reinterpret_cast<const char *>(e.data()));
        }
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c;
    uchar m_input;
    quint16 m_puntatore = 0;          // the pointer (master device) the clicks awaited come from
    std::deque<quint32> m_clicAttesi; // the X times of the clicks awaited, oldest first
    std::deque<Evento> m_tenuti;      // the keys kept, in order
    QTimer m_scadenza;
};

Ordine *g_ordine = nullptr;

} // namespace

void ClickOrder::install()
{
    static bool fatto = false;
    if (std::exchange(fatto, true))
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_query_extension_reply_t *input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return;
    // raw events come to the root window whatever grabs are on, from version 2.1 of the extension
    xcb_input_xi_query_version_reply_t *versione =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool adatta = versione && (versione->major_version > 2 ||
                                     (versione->major_version == 2 && versione->minor_version >= 1));
    std::free(versione);
    if (!adatta)
        return;
    const xcb_screen_t *schermo = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!schermo)
        return;
    struct
    {
        xcb_input_event_mask_t testa;
        quint32 maschera;
    } scelta{};
    // for the master devices only: the program's own selection on the root window (for all the
    // devices) stays as it is
    scelta.testa.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    scelta.testa.mask_len = 1;
    scelta.maschera = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    xcb_input_xi_select_events(c, schermo->root, 1, &scelta.testa);
    xcb_flush(c);
    g_ordine = new Ordine(c, input->major_opcode);
    qGuiApp->installNativeEventFilter(g_ordine);
}

bool ClickOrder::active()
{
    return g_ordine != nullptr;
}

int ClickOrder::keysHeld()
{
    return g_ordine ? g_ordine->tenuti() : 0;
}

int ClickOrder::clicksAwaited()
{
    return g_ordine ? g_ordine->attesi() : 0;
}
