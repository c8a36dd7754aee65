#pragma once

// A tiny HTTP server on 127.0.0.1 for tests of the online code: it answers each
// connection with a scripted reply, keeps no connection longer than its caller
// allows, serves a bounded number of connections and stops by itself when its
// lifetime runs out, so a failing test can never leave it running.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandrel::test
{
class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        // The whole head, request line included, without the blank line that ends it.
        std::string headers;
        std::string body;
    };

    struct Response
    {
        std::string raw;                            // bytes sent as they are
        bool hang = false;                          // accept, read, never answer
        std::chrono::milliseconds delay { 0 };      // wait before answering
    };

    using Handler = std::function<Response (const Request&)>;

    // The lifetime counts from construction, not from the first connection. The handler runs on
    // the worker thread, so whatever it shares with the test needs its own protection.
    explicit LoopbackHttpServer (Handler handlerToUse,
                                 int maxConnections = 16,
                                 std::chrono::milliseconds lifetime = std::chrono::seconds (20))
        : handler (std::move (handlerToUse)),
          connectionLimit (maxConnections),
          deadline (Clock::now() + lifetime)
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        // Port 0 lets the system pick a free one; getsockname below tells which.
        auto address = loopbackAddress (0);
        if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::listen (listener, 8) != 0)
        {
            ::close (listener);
            // After a failure no thread is started and the port stays 0, which is what
            // isListening() reports.
            listener = -1;
            return;
        }

        socklen_t length = sizeof (address);
        ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        boundPort = ntohs (address.sin_port);
        // Started last, since serve() uses the listener at once.
        worker = std::thread ([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        stop();
    }

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    bool isListening() const { return boundPort != 0; }
    int port() const { return boundPort; }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string (boundPort); }
    std::string baseUrl() const { return "http://" + hostAndPort(); }
    int connectionCount() const { return connections.load(); }
    /** Hanging replies the client gave up on by closing its end. */
    int hangsClosedByClient() const { return hangsEndedByPeer.load(); }

    /** Stops serving and counts every connection made, those still waiting
        to be accepted included. */
    int stopAndCountConnections()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        int waiting = 0;
        while (listener >= 0 && waitReadable (listener, 0))
        {
            const int client = ::accept (listener, nullptr, nullptr);
            if (client < 0)
                break;
            ++waiting;
            ::close (client);
        }
        stop();
        return connections.load() + waiting;
    }

    std::vector<Request> requests() const
    {
        std::lock_guard<std::mutex> guard (requestsMutex);
        return received;
    }

    void stop()
    {
        // The order matters: flag, join, close. Closing the listener first would leave the worker
        // polling a descriptor that may already belong to something else. A second call finds
        // nothing to join or close, so the destructor may follow an explicit stop().
        stopping = true;

        if (worker.joinable())
            worker.join();

        if (listener >= 0)
        {
            ::close (listener);
            listener = -1;
        }
    }

    /** A complete reply; `contentLength` < 0 sends the body's own length,
        `omitLength` sends none and ends the body by closing the connection. */
    static Response reply (int status, const std::string& body, long contentLength = -1, bool omitLength = false)
    {
        std::string raw = "HTTP/1.1 " + std::to_string (status) + " Status\r\n"
                          "Content-Type: application/json\r\nConnection: close\r\n";
        // A length other than the body's own makes a broken reply on purpose: "abc" with
        // contentLength 10 promises 10 bytes and delivers 3.
        if (! omitLength)
            raw += "Content-Length: " + std::to_string (contentLength >= 0 ? (size_t) contentLength : body.size()) + "\r\n";
        return { raw + "\r\n" + body };
    }

    static Response hangForever() { return { {}, true }; }

    /** For a handler that holds its reply until the test lets it go: waits
        until `ready` holds or `limit` passes (so a failing test still ends);
        returns whether it holds. Server thread. */
    static bool holdUntil (const std::function<bool()>& ready, std::chrono::milliseconds limit = std::chrono::seconds (30))
    {
        const auto until = Clock::now() + limit;
        while (! ready() && Clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        return ready();
    }

    /** A port on which nothing listens: connections to it are refused at
        once. Its socket stays bound, never listening, for the whole run:
        a port merely found free could meanwhile be taken by a server of a
        test running beside this one, which would then answer. */
    static int closedPort()
    {
        static const int port = []
        {
            const int held = ::socket (AF_INET, SOCK_STREAM, 0);
            auto address = loopbackAddress (0);
            ::bind (held, reinterpret_cast<sockaddr*> (&address), sizeof (address));
            socklen_t length = sizeof (address);
            ::getsockname (held, reinterpret_cast<sockaddr*> (&address), &length);
            return static_cast<int> (ntohs (address.sin_port));
        }();
        return port;
    }

private:
    using Clock = std::chrono::steady_clock;

    static sockaddr_in loopbackAddress (int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        return address;
    }

    bool mustEnd() const { return stopping || Clock::now() >= deadline; }

    // True when the socket becomes readable within `ms`; false on time-out.
    static bool waitReadable (int socket, int ms)
    {
        pollfd entry { socket, POLLIN, 0 };
        // Hang-up and error also count as readable, so the recv that follows gets to report them.
        return ::poll (&entry, 1, ms) > 0;
    }

    void serve()
    {
        while (! mustEnd() && connections < connectionLimit)
        {
            if (! waitReadable (listener, 20))
                continue;

            const int client = ::accept (listener, nullptr, nullptr);
            if (client < 0)
                continue;

            // Counted before anything is read, so clients that connect and send nothing use up the
            // limit too.
            ++connections;
            handleConnection (client);
            ::close (client);
        }
    }

    void handleConnection (int client)
    {
        Request request;
        if (! readRequest (client, request))
            return;

        {
            std::lock_guard<std::mutex> guard (requestsMutex);
            received.push_back (request);
        }

        const auto response = handler (request);

        if (response.hang)
        {
            if (waitForPeerToClose (client, Clock::now() + std::chrono::hours (1)))
                ++hangsEndedByPeer;
            return;
        }

        if (response.delay.count() > 0 && waitForPeerToClose (client, Clock::now() + response.delay))
            return;

        sendAll (client, response.raw);
        ::shutdown (client, SHUT_WR);
        waitForPeerToClose (client, Clock::now() + std::chrono::milliseconds (500));
    }

    // Waits until the peer closes (true) or `until` passes or the server ends (false).
    bool waitForPeerToClose (int client, Clock::time_point until)
    {
        char scratch[512];

        while (! mustEnd() && Clock::now() < until)
        {
            if (! waitReadable (client, 20))
                continue;

            // Bytes that still arrive are thrown away; an error counts as closed, like an orderly
            // end.
            if (::recv (client, scratch, sizeof (scratch), 0) <= 0)
                return true;
        }

        return false;
    }

    bool readRequest (int client, Request& request)
    {
        std::string data;
        char chunk[4096];
        size_t headerEnd = std::string::npos;
        size_t bodyLength = 0;

        while (! mustEnd())
        {
            // Complete once the head, the 4 bytes of the blank line and the announced body are
            // there.
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength)
                break;

            if (! waitReadable (client, 20))
                continue;

            const auto count = ::recv (client, chunk, sizeof (chunk), 0);
            if (count <= 0)
                return false;

            data.append (chunk, (size_t) count);

            // Searches all the data so far, so a blank line split over two reads is found.
            if (headerEnd == std::string::npos && (headerEnd = data.find ("\r\n\r\n")) != std::string::npos)
                bodyLength = contentLengthOf (data.substr (0, headerEnd));
        }

        if (headerEnd == std::string::npos)
            return false;

        const auto head = data.substr (0, headerEnd);
        const auto firstSpace = head.find (' ');
        const auto secondSpace = head.find (' ', firstSpace + 1);
        request.method = head.substr (0, firstSpace);
        // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2
        // characters from 4.
        request.path = head.substr (firstSpace + 1, secondSpace - firstSpace - 1);
        request.headers = head;
        request.body = data.substr (headerEnd + 4, bodyLength);
        return true;
    }

    static size_t contentLengthOf (const std::string& head)
    {
        std::string lower (head);
        for (auto& c : lower)
            c = (char) std::tolower ((unsigned char) c);

        const auto at = lower.find ("\r\ncontent-length:");
        // 17 is the length of the text searched for: 2 for the line break, 14 for the name and 1
        // for the colon. No such header means no body. The leading line break keeps names that
        // merely end the same way from matching.
        return at == std::string::npos ? 0 : (size_t) std::stoul (head.substr (at + 17));
    }

    void sendAll (int client, const std::string& bytes)
    {
        size_t sent = 0;

        while (sent < bytes.size() && ! mustEnd())
        {
            // MSG_NOSIGNAL turns a client that has gone into an error return; otherwise SIGPIPE
            // could end the test program. A send may take only part of the bytes, hence the loop.
            const auto count = ::send (client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return;
            sent += (size_t) count;
        }
    }

    Handler handler;
    const int connectionLimit;
    const Clock::time_point deadline;

    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> connections { 0 };
    std::atomic<int> hangsEndedByPeer { 0 };
    std::thread worker;

    mutable std::mutex requestsMutex;
    std::vector<Request> received;
};
} // namespace vandrel::test
