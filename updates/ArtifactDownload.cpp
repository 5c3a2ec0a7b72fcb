/*
 * Downloads an update archive with libcurl into a target file, hashing the bytes as they stream
 * when a SHA-256 digest is given. downloadArtifact fills a Transfer that the two callbacks share:
 * writeReceived stores and hashes the body, and transferProgress handles cancelling, stall
 * detection and progress posts. After the blocking transfer, the recorded flags choose one error
 * in a fixed order, and every failure deletes the target file. Progress runs from 0 to 0.85 while
 * downloading, then 0.9 for verifying.
 */
#include "updates/ArtifactDownload.h"
#include "updates/InstallJobs.h"
#include "updates/StreamingSha256.h"

#include <curl/curl.h>
#include <memory>

namespace manager
{
    namespace
    {
        /** State shared with libcurl's callbacks during one download. */
        struct Transfer
        {
            CURL* handle = nullptr;
            juce::FileOutputStream* out = nullptr;
            StreamingSha256* hash = nullptr;
            const cvn::UpdateInfo* info = nullptr;
            const InstallProgressCallback* onProgress = nullptr;
            // Longest time, in milliseconds, that received may stay unchanged between progress
            // callbacks before the download counts as stalled.
            int stallLimitMs = 0;

            juce::int64 received = 0;
            // Starts at -1, so the first progress callback always sees a change and restarts the
            // stall clock, even when nothing has arrived yet.
            juce::int64 receivedAtLastCheck = -1;
            juce::uint32 lastByteTime = juce::Time::getMillisecondCounter();
            juce::uint32 lastPostTime = juce::Time::getMillisecondCounter();
            // These flags are set only by the callbacks and read after curl_easy_perform returns,
            // to tell apart the reasons the transfer was aborted.
            bool writeFailed = false;
            bool refusedAnswer = false;
            bool stalled = false;
            bool cancelled = false;
        };

        bool isSuccessStatus (long status) { return status >= 200 && status <= 299; }
        bool isRedirectStatus (long status) { return status >= 300 && status <= 399; }

        size_t writeReceived (char* data, size_t size, size_t count, void* user)
        {
            auto& t = *static_cast<Transfer*> (user);
            const auto bytes = size * count;

            // An error page is not the archive: stop at once rather than save it. The transfer then
            // ends in a write error, although the server did answer with this status.
            long status = 0;
            curl_easy_getinfo (t.handle, CURLINFO_RESPONSE_CODE, &status);
            if (! isSuccessStatus (status))
            {
                t.refusedAnswer = true;
                // Returning fewer bytes than were handed over makes libcurl abort the transfer
                // with a write error.
                return 0;
            }

            if (! t.out->write (data, bytes))
            {
                t.writeFailed = true;
                return 0;
            }

            // The hash sees exactly the bytes that were written, in the same order, so the digest
            // matches the file's contents.
            if (t.hash != nullptr)
                t.hash->update (data, bytes);

            t.received += (juce::int64) bytes;
            return bytes;
        }

        int transferProgress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
        {
            auto& t = *static_cast<Transfer*> (user);
            const auto now = juce::Time::getMillisecondCounter();

            // Cancelling is checked before the stall test, so a cancel request wins even while the
            // transfer is stalled. Any nonzero return aborts the transfer.
            if (jobs::isCancelRequested())
            {
                t.cancelled = true;
                return 1;
            }

            if (t.received != t.receivedAtLastCheck)
            {
                t.receivedAtLastCheck = t.received;
                t.lastByteTime = now;
            }
            else if ((int) (now - t.lastByteTime) >= t.stallLimitMs)
            {
                t.stalled = true;
                return 1;
            }

            // Posts are throttled to one per progressIntervalMs, although the stall and cancel
            // checks above run on every call.
            if ((int) (now - t.lastPostTime) < InstallerConstants::progressIntervalMs)
                return 0;

            t.lastPostTime = now;

            curl_off_t length = -1;
            curl_easy_getinfo (t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            // The Content-Length header is preferred; without it, the size that UpdateInfo gives
            // is used.
            const juce::int64 total = length > 0 ? (juce::int64) length : t.info->size;

            if (total > 0)
            {
                // For example, 5 MB received of 10 MB gives 0.5 × 0.85 = 0.425. The clamp keeps a
                // body longer than announced from passing 0.85.
                const auto fraction = juce::jlimit (0.0f, 0.85f, (float) ((double) t.received / (double) total) * 0.85f);
                jobs::postProgress (*t.onProgress, fraction, "Downloading  " + formatDownloadSize (t.received, total));
            }
            else
            {
                jobs::postProgress (*t.onProgress, 0.0f, "Downloading  " + formatDownloadSize (t.received, 0));
            }

            return 0;
        }

        void initialiseCurlOnce()
        {
            // A function-local static is initialised once, even with concurrent callers. Its
            // result is not checked here.
            static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
            juce::ignoreUnused (initialised);
        }
    }

    bool downloadArtifact (const cvn::UpdateInfo& info, const juce::File& target,
                           const InstallProgressCallback& onProgress, juce::String& error,
                           const InstallOptions& options)
    {
        jobs::postProgress (onProgress, 0.0f, "Downloading...");

        initialiseCurlOnce();

        struct CurlFree { void operator() (CURL* c) const { curl_easy_cleanup (c); } };
        std::unique_ptr<CURL, CurlFree> handle (curl_easy_init());
        // The stream has a 1 MB buffer. Truncating empties any file already at target, so stale
        // bytes cannot survive a shorter download.
        auto out = std::make_unique<juce::FileOutputStream> (target, 1 << 20);

        if (handle == nullptr || out->failedToOpen() || ! out->truncate().wasOk())
        {
            out.reset();
            target.deleteFile();
            error = "Couldn't start the download.";
            return false;
        }

        // Only a digest that is not given at all skips the check: one of blanks cannot match.
        const bool verify = info.sha256.isNotEmpty();
        const auto expected = info.sha256.trim();
        StreamingSha256 hash;

        Transfer transfer;
        transfer.handle = handle.get();
        transfer.out = out.get();
        transfer.hash = verify ? &hash : nullptr;
        transfer.info = &info;
        transfer.onProgress = &onProgress;
        transfer.stallLimitMs = options.stallLimitMs;

        auto* h = handle.get();
        curl_easy_setopt (h, CURLOPT_URL, info.url.toRawUTF8());
        // Both the first request and every redirect are limited to http and https.
        curl_easy_setopt (h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt (h, CURLOPT_MAXREDIRS, (long) InstallerConstants::maxRedirects);
        // Stops libcurl from using signals, which matters when this runs off the main thread.
        curl_easy_setopt (h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (h, CURLOPT_BUFFERSIZE, (long) CURL_MAX_READ_SIZE);
        curl_easy_setopt (h, CURLOPT_WRITEFUNCTION, writeReceived);
        curl_easy_setopt (h, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt (h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt (h, CURLOPT_XFERINFOFUNCTION, transferProgress);
        curl_easy_setopt (h, CURLOPT_XFERINFODATA, &transfer);

        // Blocks until the transfer ends; both callbacks run on this thread meanwhile.
        const auto code = curl_easy_perform (h);

        long status = 0;
        curl_easy_getinfo (h, CURLINFO_RESPONSE_CODE, &status);

        // The stream's last write can be cut short by a full disk without any error being set,
        // so what counts is that the file, synced and closed, holds every byte received.
        out->flush();
        const bool synced = out->getStatus().wasOk();
        // The file is closed before its size is read, so the size includes every flushed byte.
        out.reset();
        const bool savedAll = synced && ! transfer.writeFailed && target.getSize() == transfer.received;

        auto fail = [&] (const juce::String& text)
        {
            target.deleteFile();
            error = text;
            return false;
        };

        // Cancel and stall are reported first because they abort the transfer themselves, which
        // would otherwise surface as a less specific failure.
        if (transfer.cancelled)
            return fail (jobs::cancelledText);

        if (transfer.stalled)
            return fail ("The download stopped receiving data. Check your connection and try again.");

        if (! savedAll)
            return fail ("Couldn't save the download (is the disk full?).");

        if (code != CURLE_OK || ! isSuccessStatus (status))
        {
            // Nothing answered at all, or nothing answered where a followed redirect led (no
            // connection, unknown host, not a web address): libcurl then still holds the
            // redirect's status. The status is the server's own answer when the transfer ended
            // normally, when writeReceived refused that answer's body, or when it was a redirect
            // past the limit.
            long redirectsFollowed = 0;
            curl_easy_getinfo (h, CURLINFO_REDIRECT_COUNT, &redirectsFollowed);
            // If a redirect led to an unknown host, the status stays at the redirect's 302 with no
            // answer, so the message is "Couldn't start". A 404 whose body writeReceived refused
            // reports "HTTP 404".
            const bool answered = code == CURLE_OK || transfer.refusedAnswer || code == CURLE_TOO_MANY_REDIRECTS;

            if (status == 0 || (redirectsFollowed > 0 && isRedirectStatus (status) && ! answered))
                return fail ("Couldn't start the download.");

            return fail ("Download failed (HTTP " + juce::String ((int) status) + ").");
        }

        // A successful status with an empty body still fails.
        if (! target.existsAsFile() || target.getSize() == 0)
            return fail ("The download produced no data.");

        jobs::postProgress (onProgress, 0.9f, "Verifying...");

        // The hex digest is compared ignoring case, so an uppercase digest in the feed still
        // matches.
        if (verify && (expected.isEmpty() || ! hash.finish().equalsIgnoreCase (expected)))
            return fail ("Checksum mismatch - the download may be corrupt or tampered with.");

        return true;
    }

    juce::String formatDownloadSize (juce::int64 bytesDone, juce::int64 totalBytes)
    {
        // Sizes are in units of 1048576 bytes: 5242880 of 10485760 gives "5.0 MB of 10.0 MB". A
        // total of 0 or less shows only the amount done.
        constexpr double megabyte = 1048576.0;

        if (totalBytes <= 0)
            return juce::String::formatted ("%.1f MB", (double) bytesDone / megabyte);

        return juce::String::formatted ("%.1f MB of %.1f MB", (double) bytesDone / megabyte, (double) totalBytes / megabyte);
    }
}
