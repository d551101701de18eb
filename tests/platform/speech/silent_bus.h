// A session bus that authenticates every client and then answers nothing, not even the Hello a
// client sends first: the bus that once held the game's start for 25 seconds. It speaks the
// D-Bus authentication lines on a unix socket from a thread of its own.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class SilentBus {
  public:
    // Listens on the socket path at once; listening() tells whether it could.
    explicit SilentBus(const std::string& path) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::snprintf(where.sun_path, sizeof where.sun_path, "%s", path.c_str());
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) ||
            listen(listener_, 8)) {
            if (listener_ >= 0) close(listener_);
            listener_ = -1;
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentBus() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& client : clients_) close(client.first);
        if (listener_ >= 0) close(listener_);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    bool listening() const { return listener_ >= 0; }
    // Clients that finished authenticating (sent BEGIN).
    int authenticated() const { return authenticated_; }

  private:
    struct Client {
        std::string line;
        bool begun = false;
    };

    void serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (auto& client : clients_) fds.push_back({client.first, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept(listener_, nullptr, nullptr);
                if (fd >= 0) clients_[fd] = Client{};
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents) take(fds[i].fd);
        }
    }

    // Reads what the client sent; answers its authentication lines, and nothing after BEGIN.
    void take(int fd) {
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            close(fd);
            clients_.erase(fd);
            return;
        }
        Client& client = clients_[fd];
        if (client.begun) return;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\0' || buffer[i] == '\r') continue;
            if (buffer[i] != '\n') {
                client.line += buffer[i];
                continue;
            }
            const std::string line = client.line;
            client.line.clear();
            std::string reply;
            if (line.rfind("AUTH EXTERNAL", 0) == 0)
                reply = "OK 0123456789abcdef0123456789abcdef\r\n";
            else if (line.rfind("AUTH", 0) == 0)
                reply = "REJECTED EXTERNAL\r\n";
            else if (line == "NEGOTIATE_UNIX_FD")
                reply = "AGREE_UNIX_FD\r\n";
            else if (line == "BEGIN") {
                client.begun = true;
                ++authenticated_;
                return;
            } else
                reply = "ERROR\r\n";
            if (write(fd, reply.data(), reply.size()) < 0) return;
        }
    }

    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> authenticated_{0};
    std::map<int, Client> clients_;
    std::thread thread_;
};
