/*
 * Runs an HTTP server on a loopback port for tests. The constructor binds a free port and starts
 * one thread that listens. A single catch-all GET route counts every request by path and looks up
 * the handler that serve, redirect or handle stored, answering 404 when none is stored. The
 * handler map and the counts are shared between test and server threads under one mutex.
 * closedPort separately yields a port that refuses connections.
 */
#include "support/LoopbackServer.h"

#include <httplib.h>
#include <chrono>
#include <stdexcept>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rackhold::test
{
    LoopbackServer::LoopbackServer()
        : server (std::make_unique<httplib::Server>())
    {
        // The pattern matches every path, so unknown paths also arrive here, are counted and get
        // the 404.
        server->Get (R"(.*)", [this] (const httplib::Request& req, httplib::Response& res)
        {
            // The handler is copied under the lock and run after releasing it, so a handler can
            // call serve or remove without deadlocking and a slow one doesn't block other
            // requests.
            Handler h;
            {
                std::lock_guard<std::mutex> g (lock);
                ++hitCounts[req.path];
                if (auto it = handlers.find (req.path); it != handlers.end())
                    h = it->second;
            }

            if (h)
                h (req, res);
            else
                res.status = 404;
        });

        // The result is not positive on failure, which becomes an exception so a test never runs
        // against no server.
        boundPort = server->bind_to_any_port ("127.0.0.1");
        if (boundPort <= 0)
            throw std::runtime_error ("cannot bind a loopback port");

        // The socket already listens, so clients that connect before the thread runs just queue.
        thread = std::thread ([this] { server->listen_after_bind(); });
    }

    LoopbackServer::~LoopbackServer()
    {
        // stop() does nothing to a server whose thread has not started listening yet, which
        // would then listen forever; so wait for it to be listening first.
        for (int i = 0; i < 5000 && ! server->is_running(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Joining after stop lets the thread leave listen_after_bind before the server object it
        // uses is destroyed.
        server->stop();
        if (thread.joinable())
            thread.join();
    }

    void LoopbackServer::serve (const std::string& path, int status, std::string body, std::string contentType)
    {
        handle (path, [status, body = std::move (body), contentType] (const httplib::Request&, httplib::Response& res)
        {
            res.status = status;
            res.set_content (body, contentType);
        });
    }

    void LoopbackServer::redirect (const std::string& path, const std::string& target, std::string body)
    {
        const auto location = target.find ("://") != std::string::npos ? target : url (target);
        handle (path, [location, body = std::move (body)] (const httplib::Request&, httplib::Response& res)
        {
            res.set_redirect (location, 302);
            // The body is set only when one was given, so a bare redirect carries no content.
            if (! body.empty())
                res.set_content (body, "text/html");
        });
    }

    void LoopbackServer::handle (const std::string& path, Handler handler)
    {
        std::lock_guard<std::mutex> g (lock);
        // A later call for the same path replaces the earlier answer.
        handlers[path] = std::move (handler);
    }

    void LoopbackServer::remove (const std::string& path)
    {
        std::lock_guard<std::mutex> g (lock);
        handlers.erase (path);
    }

    std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string (boundPort); }
    std::string LoopbackServer::url (const std::string& path) const { return baseUrl() + path; }

    int LoopbackServer::hits (const std::string& path) const
    {
        std::lock_guard<std::mutex> g (lock);
        auto it = hitCounts.find (path);
        // A path that was never requested reports 0 rather than adding an entry.
        return it == hitCounts.end() ? 0 : it->second;
    }

    int LoopbackServer::closedPort()
    {
        // Bound but never listening, then closed: connections are refused at once. (A server
        // object that only bound would keep listening on the port, so connections would hang.)
        const int sock = ::socket (AF_INET, SOCK_STREAM, 0);
        if (sock < 0)
            throw std::runtime_error ("cannot create a socket");

        sockaddr_in address {};
        address.sin_family = AF_INET;
        // The port stays 0 in the address, so bind lets the system pick a free one; getsockname
        // then reads back which one it picked.
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        int port = 0;
        if (::bind (sock, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
            && ::getsockname (sock, reinterpret_cast<sockaddr*> (&address), &length) == 0)
            port = ntohs (address.sin_port);

        ::close (sock);

        // port stays 0 when bind or getsockname failed.
        if (port <= 0)
            throw std::runtime_error ("cannot bind a loopback port");

        return port;
    }
}
