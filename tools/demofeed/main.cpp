// rackhold-demofeed: serves a local update feed on 127.0.0.1 so Rackhold can be run and tried
// without the maker's web site. Manifests and release notes are templates: "@BASE@" in them
// becomes this server's own address, so the download URLs they carry point back here.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
    constexpr const char* baseMarker = "@BASE@";

    struct Options
    {
        fs::path root;
        int port = 0;
        fs::path portFile;
    };

    void printUsage (std::ostream& out)
    {
        out << "Usage: rackhold-demofeed --root <folder> [--port N] [--port-file <file>]\n"
               "Serves the files under <folder> on http://127.0.0.1:N (N = 0 picks a free port).\n"
               "The bound port is written to <file> once the server listens.\n";
    }

    std::optional<int> parsePort (const std::string& text)
    {
        if (text.empty() || text.size() > 5 || text.find_first_not_of ("0123456789") != std::string::npos)
            return std::nullopt;

        const int port = std::stoi (text);
        return port <= 65535 ? std::optional<int> (port) : std::nullopt;
    }

    // Returns an error sentence, or an empty string when the options are usable.
    std::string parseOptions (int argc, char** argv, Options& options)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;

            if (arg == "--root" && hasValue)
                options.root = argv[++i];
            else if (arg == "--port-file" && hasValue)
                options.portFile = argv[++i];
            else if (arg == "--port" && hasValue)
            {
                const auto port = parsePort (argv[++i]);
                if (! port)
                    return std::string ("The port must be a number from 0 to 65535, not \"") + argv[i] + "\".";
                options.port = *port;
            }
            else
                return "Unknown or incomplete option \"" + arg + "\".";
        }

        if (options.root.empty())
            return "The folder to serve is missing (--root).";

        std::error_code ec;
        if (! fs::is_directory (options.root, ec))
            return "The folder to serve does not exist: " + options.root.string();

        return {};
    }

    // Maps a decoded request path onto a file below the root. Paths with a ".." segment are
    // refused outright rather than normalised, so nothing outside the root can ever be reached.
    enum class Lookup { found, refused, missing };

    Lookup resolve (const fs::path& root, const std::string& requestPath, fs::path& file)
    {
        if (requestPath.empty() || requestPath.front() != '/' || requestPath.find ('\0') != std::string::npos)
            return Lookup::refused;

        fs::path result = root;
        std::istringstream segments (requestPath.substr (1));
        for (std::string segment; std::getline (segments, segment, '/');)
        {
            if (segment == "..")
                return Lookup::refused;
            if (! segment.empty() && segment != ".")
                result /= segment;
        }

        std::error_code ec;
        if (! fs::is_regular_file (result, ec))
            return Lookup::missing;

        file = std::move (result);
        return Lookup::found;
    }

    bool endsWith (const std::string& text, const std::string& suffix)
    {
        return text.size() >= suffix.size() && text.compare (text.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    void replaceAll (std::string& text, const std::string& from, const std::string& to)
    {
        for (auto pos = text.find (from); pos != std::string::npos; pos = text.find (from, pos + to.size()))
            text.replace (pos, from.size(), to);
    }

    // Markdown goes out as plain text so that a browser opening a notes URL shows it instead of
    // offering a download.
    const char* contentTypeFor (const std::string& name)
    {
        if (endsWith (name, ".json")) return "application/json";
        if (endsWith (name, ".md"))   return "text/plain; charset=utf-8";
        if (endsWith (name, ".zip"))  return "application/zip";
        return "application/octet-stream";
    }

    bool isTemplate (const std::string& name)
    {
        return endsWith (name, ".json") || endsWith (name, ".md");
    }

    std::optional<std::string> readFile (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        if (! in)
            return std::nullopt;

        std::ostringstream body;
        body << in.rdbuf();
        if (in.bad())
            return std::nullopt;
        return body.str();
    }

    // The port file is written under a temporary name and renamed, so a script polling for it
    // never reads a half-written number.
    bool writePortFile (const fs::path& portFile, int port)
    {
        const fs::path partial = portFile.string() + ".partial";
        {
            std::ofstream out (partial, std::ios::trunc);
            out << port << '\n';
            if (! out.flush())
                return false;
        }

        std::error_code ec;
        fs::rename (partial, portFile, ec);
        return ! ec;
    }
}

int main (int argc, char** argv)
{
    Options options;
    if (argc == 2 && (std::string (argv[1]) == "--help" || std::string (argv[1]) == "-h"))
    {
        printUsage (std::cout);
        return 0;
    }

    if (const auto problem = parseOptions (argc, argv, options); ! problem.empty())
    {
        std::cerr << "rackhold-demofeed: " << problem << '\n';
        printUsage (std::cerr);
        return 2;
    }

    // A shell starts background jobs with SIGINT ignored; an ignored signal is discarded rather
    // than left pending, so restore the default before blocking both for sigwait below. Blocking
    // them before any thread exists makes every server thread inherit the mask.
    std::signal (SIGINT, SIG_DFL);
    std::signal (SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset (&stopSignals);
    sigaddset (&stopSignals, SIGINT);
    sigaddset (&stopSignals, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &stopSignals, nullptr);

    const fs::path root = fs::absolute (options.root);
    httplib::Server server;

    // The library's default shares the port with any other listener (SO_REUSEPORT), which would
    // let a second feed silently take half the requests; address reuse alone still allows a quick
    // restart on the same port.
    server.set_socket_options ([] (socket_t sock)
    {
        int yes = 1;
        setsockopt (sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));
    });

    const int port = options.port == 0 ? server.bind_to_any_port ("127.0.0.1")
                                       : (server.bind_to_port ("127.0.0.1", options.port) ? options.port : -1);
    if (port <= 0)
    {
        std::cerr << "rackhold-demofeed: Could not listen on 127.0.0.1 port " << options.port << ".\n";
        return 1;
    }

    const std::string baseUrl = "http://127.0.0.1:" + std::to_string (port);

    server.Get (R"(.*)", [&root, &baseUrl] (const httplib::Request& req, httplib::Response& res)
    {
        fs::path file;
        switch (resolve (root, req.path, file))
        {
            case Lookup::refused: res.status = 403; res.set_content ("Forbidden\n", "text/plain"); return;
            case Lookup::missing: res.status = 404; res.set_content ("Not found\n", "text/plain"); return;
            case Lookup::found:   break;
        }

        auto body = readFile (file);
        if (! body)
        {
            res.status = 500;
            res.set_content ("Could not read the file\n", "text/plain");
            return;
        }

        const auto name = file.filename().string();
        if (isTemplate (name))
            replaceAll (*body, baseMarker, baseUrl);

        res.set_content (std::move (*body), contentTypeFor (name));
    });

    const auto onlyGet = [] (const httplib::Request&, httplib::Response& res)
    {
        res.status = 405;
        res.set_header ("Allow", "GET, HEAD");
        res.set_content ("Only GET is served\n", "text/plain");
    };
    server.Post (R"(.*)", onlyGet);
    server.Put (R"(.*)", onlyGet);
    server.Patch (R"(.*)", onlyGet);
    server.Delete (R"(.*)", onlyGet);
    server.Options (R"(.*)", onlyGet);

    std::atomic<bool> listenerEnded { false };
    std::thread listener ([&server, &listenerEnded]
    {
        server.listen_after_bind();
        listenerEnded = true;
    });

    // stop() only takes effect once the accept loop runs, so wait for it before anything may
    // ask the server to stop.
    while (! server.is_running() && ! listenerEnded)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    if (listenerEnded)
    {
        listener.join();
        std::cerr << "rackhold-demofeed: The server stopped right after it started.\n";
        return 1;
    }

    if (! options.portFile.empty() && ! writePortFile (options.portFile, port))
    {
        std::cerr << "rackhold-demofeed: Could not write the port file " << options.portFile.string() << ".\n";
        server.stop();
        listener.join();
        return 1;
    }

    std::cout << "rackhold-demofeed: serving " << root.string() << " on " << baseUrl << std::endl;

    int received = 0;
    sigwait (&stopSignals, &received);

    server.stop();
    listener.join();
    std::cout << "rackhold-demofeed: stopped" << std::endl;
    return 0;
}
