// Screen reader check over GLib's GDBus: the session bus address is taken from the environment
// or the user's runtime folder only, so the check never launches a bus of its own, and the
// call does not auto-start the accessibility bus launcher. Every step has its own time limit,
// and the game runs the check on a helper thread, so no bus can hold a frame.
#include "platform/speech/screen_reader.h"

#include <gio/gio.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace {

constexpr int call_timeout_ms = 500;

// The session bus address, or empty when the session has none.
std::string session_bus_address() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    gchar* escaped = g_dbus_address_escape_value(socket.c_str());
    std::string result = std::string("unix:path=") + escaped;
    g_free(escaped);
    return result;
}

struct Connecting {
    GDBusConnection* bus = nullptr;
    bool done = false;
};

void connected(GObject*, GAsyncResult* result, gpointer data) {
    auto* connecting = static_cast<Connecting*>(data);
    connecting->bus = g_dbus_connection_new_for_address_finish(result, nullptr);
    connecting->done = true;
}

// The connection to the session bus, authenticated, or nullptr. Connecting has no timeout of its
// own, so a bus that takes the connection and never answers would hold the caller: the attempt
// runs on a private main context and is cancelled after call_timeout_ms. GDBus would send the
// bus's Hello here too, waiting 25 s for its reply whatever the cancellable says, so the Hello
// is left to the caller.
GDBusConnection* connect_bus(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    Connecting connecting;
    g_dbus_connection_new_for_address(address.c_str(),
                                      G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr,
                                      cancellable, connected, &connecting);
    const gint64 deadline = g_get_monotonic_time() + gint64(call_timeout_ms) * 1000;
    while (!connecting.done) {
        if (g_get_monotonic_time() >= deadline) g_cancellable_cancel(cancellable);
        // Wakes at least every 10 ms to look at the clock.
        GSource* tick = g_timeout_source_new(10);
        g_source_set_callback(
            tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, context);
        g_main_context_iteration(context, TRUE);
        g_source_destroy(tick);
        g_source_unref(tick);
    }
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return connecting.bus;
}

// A method call with the time limit; its reply, or nullptr.
GVariant* call(GDBusConnection* bus, const char* destination, const char* path,
               const char* interface, const char* method, GVariant* arguments,
               const GVariantType* reply_type) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, destination, path, interface, method, arguments, reply_type,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, call_timeout_ms, nullptr, &error);
    g_clear_error(&error);
    return reply;
}

// The check's answer for the game: -1 until it has come.
std::atomic<int> answer{-1};
std::atomic<bool> check_started{false};

} // namespace

int screen_reader_enabled() {
    const std::string address = session_bus_address();
    if (address.empty()) return 0;
    GDBusConnection* bus = connect_bus(address);
    if (!bus) return 0;
    // A message bus takes no other call before the Hello that names the connection.
    GVariant* hello = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "Hello", nullptr, G_VARIANT_TYPE("(s)"));
    GVariant* reply =
        !hello ? nullptr
               : call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                      "Get", g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"),
                      G_VARIANT_TYPE("(v)"));
    if (hello) g_variant_unref(hello);
    int enabled = 0;
    if (reply) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
            enabled = g_variant_get_boolean(value) ? 1 : 0;
        if (value) g_variant_unref(value);
        g_variant_unref(reply);
    }
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return enabled;
}

void start_screen_reader_check() {
    if (check_started.exchange(true)) return;
    // Detached: a bus that is slow to answer must not hold the program's end either.
    try {
        std::thread([] { answer = screen_reader_enabled(); }).detach();
    } catch (const std::system_error&) {
        answer = 0; // no thread to ask on: taken as no screen reader
    }
}

int screen_reader_answer() {
    return answer;
}
