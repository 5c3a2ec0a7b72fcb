#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib { class Server; struct Request; struct Response; }

namespace rackhold::test
{
    /** A real HTTP server on 127.0.0.1 (a free port) that answers each path with the status,
        body and headers a test gave it; everything else is 404. Runs on its own thread. */
    class LoopbackServer
    {
    public:
        LoopbackServer();
        ~LoopbackServer();

        using Handler = std::function<void (const httplib::Request&, httplib::Response&)>;

        /** Answers GET <path> with this status and body. */
        void serve (const std::string& path, int status, std::string body,
                    std::string contentType = "application/octet-stream");
        /** Answers GET <path> with a 302 redirect to <target>: a path on this server, or a URL
            of any scheme (so also one that leads nowhere, such as ftp:// or file://), with an
            optional body such as servers send for clients that do not follow redirects. */
        void redirect (const std::string& path, const std::string& target, std::string body = {});
        /** Answers GET <path> through a handler of the test's own. */
        void handle (const std::string& path, Handler handler);
        /** Forgets the answer for a path (it becomes 404). */
        void remove (const std::string& path);

        int port() const noexcept { return boundPort; }
        /** "http://127.0.0.1:<port>" */
        std::string baseUrl() const;
        /** baseUrl() + path */
        std::string url (const std::string& path) const;
        /** How many GET requests reached this path. */
        int hits (const std::string& path) const;

        /** A port on 127.0.0.1 that nothing listens on (bound, then closed). */
        static int closedPort();

    private:
        std::unique_ptr<httplib::Server> server;
        std::thread thread;
        int boundPort = 0;

        mutable std::mutex lock;
        std::map<std::string, Handler> handlers;
        std::map<std::string, int> hitCounts;
    };
}
