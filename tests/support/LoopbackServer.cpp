#include "support/LoopbackServer.h"

#include <httplib.h>
#include <stdexcept>

namespace rackhold::test
{
    LoopbackServer::LoopbackServer()
        : server (std::make_unique<httplib::Server>())
    {
        server->Get (R"(.*)", [this] (const httplib::Request& req, httplib::Response& res)
        {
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

        boundPort = server->bind_to_any_port ("127.0.0.1");
        if (boundPort <= 0)
            throw std::runtime_error ("cannot bind a loopback port");

        // The socket already listens, so clients that connect before the thread runs just queue.
        thread = std::thread ([this] { server->listen_after_bind(); });
    }

    LoopbackServer::~LoopbackServer()
    {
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

    void LoopbackServer::redirect (const std::string& path, const std::string& target)
    {
        const auto location = target.rfind ("http", 0) == 0 ? target : url (target);
        handle (path, [location] (const httplib::Request&, httplib::Response& res) { res.set_redirect (location, 302); });
    }

    void LoopbackServer::handle (const std::string& path, Handler handler)
    {
        std::lock_guard<std::mutex> g (lock);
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
        return it == hitCounts.end() ? 0 : it->second;
    }

    int LoopbackServer::closedPort()
    {
        httplib::Server probe;
        const int port = probe.bind_to_any_port ("127.0.0.1");
        return port; // the socket closes with the server object
    }
}
