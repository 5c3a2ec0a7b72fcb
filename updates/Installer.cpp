#include "updates/Installer.h"
#include "updates/InstallLocations.h"

#include <juce_events/juce_events.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <atomic>
#include <filesystem>
#include <memory>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace manager
{
    namespace
    {
        namespace fs = std::filesystem;

        fs::path toPath (const juce::File& file)
        {
            return fs::u8path (file.getFullPathName().toRawUTF8());
        }

        std::atomic<int> runningJobs { 0 };
        std::atomic<bool> cancelRequested { false };

        const char* const cancelledText = "The installation was cancelled.";

        void postProgress (const InstallProgressCallback& onProgress, float fraction, const juce::String& text)
        {
            if (onProgress)
                juce::MessageManager::callAsync ([onProgress, fraction, text] { onProgress (fraction, text); });
        }

        /** Deletes folder with everything in it, but only when it lies inside root. */
        void deleteInside (const juce::File& folder, const juce::File& root)
        {
            if (folder.isAChildOf (root))
                folder.deleteRecursively (false);
        }

        //==========================================================================================
        /** SHA-256 over the bytes as they arrive, so verifying costs no second pass over the file. */
        class StreamingSha256
        {
        public:
            StreamingSha256() : context (EVP_MD_CTX_new())
            {
                ok = context != nullptr && EVP_DigestInit_ex (context.get(), EVP_sha256(), nullptr) == 1;
            }

            void update (const void* data, size_t size)
            {
                ok = ok && EVP_DigestUpdate (context.get(), data, size) == 1;
            }

            /** Lower-case hexadecimal digest, or empty if hashing failed. */
            juce::String finish()
            {
                unsigned char digest[EVP_MAX_MD_SIZE];
                unsigned int length = 0;

                if (! ok || EVP_DigestFinal_ex (context.get(), digest, &length) != 1)
                    return {};

                return juce::String::toHexString (digest, (int) length, 0);
            }

        private:
            struct Free { void operator() (EVP_MD_CTX* c) const { EVP_MD_CTX_free (c); } };
            std::unique_ptr<EVP_MD_CTX, Free> context;
            bool ok = false;
        };

        /** State shared with libcurl's callbacks during one download. */
        struct Transfer
        {
            CURL* handle = nullptr;
            juce::FileOutputStream* out = nullptr;
            StreamingSha256* hash = nullptr;
            const cvn::UpdateInfo* info = nullptr;
            const InstallProgressCallback* onProgress = nullptr;
            int stallLimitMs = 0;

            juce::int64 received = 0;
            juce::int64 receivedAtLastCheck = -1;
            juce::uint32 lastByteTime = juce::Time::getMillisecondCounter();
            juce::uint32 lastPostTime = juce::Time::getMillisecondCounter();
            bool writeFailed = false;
            bool stalled = false;
            bool cancelled = false;
        };

        bool isSuccessStatus (long status) { return status >= 200 && status <= 299; }

        size_t writeReceived (char* data, size_t size, size_t count, void* user)
        {
            auto& t = *static_cast<Transfer*> (user);
            const auto bytes = size * count;

            // An error page is not the archive: stop at once rather than save it.
            long status = 0;
            curl_easy_getinfo (t.handle, CURLINFO_RESPONSE_CODE, &status);
            if (! isSuccessStatus (status))
                return 0;

            if (! t.out->write (data, bytes))
            {
                t.writeFailed = true;
                return 0;
            }

            if (t.hash != nullptr)
                t.hash->update (data, bytes);

            t.received += (juce::int64) bytes;
            return bytes;
        }

        int transferProgress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
        {
            auto& t = *static_cast<Transfer*> (user);
            const auto now = juce::Time::getMillisecondCounter();

            if (cancelRequested)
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

            if ((int) (now - t.lastPostTime) < InstallerConstants::progressIntervalMs)
                return 0;

            t.lastPostTime = now;

            curl_off_t length = -1;
            curl_easy_getinfo (t.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            const juce::int64 total = length > 0 ? (juce::int64) length : t.info->size;

            if (total > 0)
            {
                const auto fraction = juce::jlimit (0.0f, 0.85f, (float) ((double) t.received / (double) total) * 0.85f);
                postProgress (*t.onProgress, fraction, "Downloading  " + formatDownloadSize (t.received, total));
            }
            else
            {
                postProgress (*t.onProgress, 0.0f, "Downloading  " + formatDownloadSize (t.received, 0));
            }

            return 0;
        }

        void initialiseCurlOnce()
        {
            static const bool initialised = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
            juce::ignoreUnused (initialised);
        }

        //==========================================================================================
        /** Copies a file or a directory tree; a symbolic link anywhere fails the copy. */
        bool copyWithoutLinks (const fs::path& from, const fs::path& to)
        {
            std::error_code ec;
            const auto status = fs::symlink_status (from, ec);

            if (ec || fs::is_symlink (status))
                return false;

            if (fs::is_regular_file (status))
                return fs::copy_file (from, to, ec) && ! ec;

            if (! fs::is_directory (status) || ! fs::create_directory (to, ec) || ec)
                return false;

            for (fs::directory_iterator it (from, ec), end; ! ec && it != end; it.increment (ec))
                if (! copyWithoutLinks (it->path(), to / it->path().filename()))
                    return false;

            return ! ec;
        }

        bool removeAll (const fs::path& path)
        {
            std::error_code ec;
            fs::remove_all (path, ec);  // removes links themselves, never what they point to
            return ! ec && ! fs::exists (fs::symlink_status (path, ec));
        }

        bool renamePath (const fs::path& from, const fs::path& to)
        {
            std::error_code ec;
            fs::rename (from, to, ec);
            return ! ec;
        }

        bool pathExists (const fs::path& path)
        {
            std::error_code ec;
            return fs::exists (fs::symlink_status (path, ec));
        }

        /** True when another bundle of the list lies inside this one, so it must stay where it is. */
        bool containsOtherBundle (const juce::File& bundle, const juce::Array<juce::File>& bundles)
        {
            for (const auto& other : bundles)
                if (other.isAChildOf (bundle))
                    return true;

            return false;
        }

        /** Installs each bundle into the first folder; stops at the first failure. */
        void installEach (const juce::Array<juce::File>& bundles, const juce::Array<juce::File>& folders,
                          const juce::String& noFolderError, const juce::Array<juce::File>& allBundles,
                          juce::Array<juce::File>& installed, juce::String& error)
        {
            for (const auto& bundle : bundles)
            {
                // Between two bundles the plug-in folder holds whole bundles only: a safe place to stop.
                if (cancelRequested)
                {
                    error = cancelledText;
                    return;
                }

                if (folders.isEmpty())
                {
                    error = noFolderError;
                    return;
                }

                if (! installBundle (bundle, folders.getFirst(), error, ! containsOtherBundle (bundle, allBundles)))
                    return;

                installed.add (folders.getFirst().getChildFile (bundle.getFileName()));
            }
        }
    }

    //==============================================================================================
    namespace
    {
        using Job = InstallResult (*) (const cvn::UpdateInfo&, const InstallProgressCallback&, const InstallOptions&);

        /** Runs the job on a detached thread and posts its result; after a success the job may
            ask the application to quit, once the completion callback has seen the result. */
        void launchJob (Job job, const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                        InstallCompletionCallback onComplete, InstallOptions options, bool quitAfterSuccess)
        {
            ++runningJobs;

            const bool started = juce::Thread::launch ([job, info, onProgress, onComplete, options, quitAfterSuccess]
            {
                auto result = job (info, onProgress, options);

                juce::MessageManager::callAsync ([onComplete, result, quitAfterSuccess]
                {
                    if (onComplete)
                        onComplete (result);

                    if (quitAfterSuccess && result.success)
                        if (auto* app = juce::JUCEApplicationBase::getInstance())
                            app->systemRequestedQuit();
                });

                --runningJobs;
            });

            if (! started)
            {
                --runningJobs;
                juce::MessageManager::callAsync ([onComplete]
                {
                    if (onComplete)
                        onComplete (makeFailedResult ("Couldn't start the installation."));
                });
            }
        }
    }

    void Installer::installPluginAsync (const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                                        InstallCompletionCallback onComplete, InstallOptions options)
    {
        launchJob (installPlugin, info, std::move (onProgress), std::move (onComplete), std::move (options), false);
    }

    void Installer::updateSelfAsync (const cvn::UpdateInfo& info, InstallProgressCallback onProgress,
                                     InstallCompletionCallback onComplete, InstallOptions options)
    {
        // Quitting lets the update helper replace the executable.
        launchJob (updateSelf, info, std::move (onProgress), std::move (onComplete), std::move (options), true);
    }

    bool Installer::cancelAndWaitForRunningJobs (int timeoutMs)
    {
        cancelRequested = true;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

        while (runningJobs > 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (10);

        return runningJobs == 0;
    }

    int Installer::getNumRunningJobs()
    {
        return runningJobs;
    }

    //==============================================================================================
    bool downloadArtifact (const cvn::UpdateInfo& info, const juce::File& target,
                           const InstallProgressCallback& onProgress, juce::String& error,
                           const InstallOptions& options)
    {
        postProgress (onProgress, 0.0f, "Downloading...");

        initialiseCurlOnce();

        struct CurlFree { void operator() (CURL* c) const { curl_easy_cleanup (c); } };
        std::unique_ptr<CURL, CurlFree> handle (curl_easy_init());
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
        curl_easy_setopt (h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt (h, CURLOPT_MAXREDIRS, (long) InstallerConstants::maxRedirects);
        curl_easy_setopt (h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (h, CURLOPT_BUFFERSIZE, (long) CURL_MAX_READ_SIZE);
        curl_easy_setopt (h, CURLOPT_WRITEFUNCTION, writeReceived);
        curl_easy_setopt (h, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt (h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt (h, CURLOPT_XFERINFOFUNCTION, transferProgress);
        curl_easy_setopt (h, CURLOPT_XFERINFODATA, &transfer);

        const auto code = curl_easy_perform (h);

        long status = 0;
        curl_easy_getinfo (h, CURLINFO_RESPONSE_CODE, &status);

        out->flush();
        const bool savedAll = out->getStatus().wasOk() && ! transfer.writeFailed;
        out.reset();

        auto fail = [&] (const juce::String& text)
        {
            target.deleteFile();
            error = text;
            return false;
        };

        if (transfer.cancelled)
            return fail (cancelledText);

        if (transfer.stalled)
            return fail ("The download stopped receiving data. Check your connection and try again.");

        if (code != CURLE_OK || ! isSuccessStatus (status))
        {
            if (! savedAll)
                return fail ("Couldn't save the download (is the disk full?).");

            // No status at all: nothing answered (no connection, unknown host, not a web address).
            if (status == 0)
                return fail ("Couldn't start the download.");

            return fail ("Download failed (HTTP " + juce::String ((int) status) + ").");
        }

        if (! target.existsAsFile() || target.getSize() == 0)
            return fail ("The download produced no data.");

        postProgress (onProgress, 0.9f, "Verifying...");

        if (verify && (expected.isEmpty() || ! hash.finish().equalsIgnoreCase (expected)))
            return fail ("Checksum mismatch - the download may be corrupt or tampered with.");

        return true;
    }

    //==============================================================================================
    juce::String makeSafeFileName (const juce::String& text)
    {
        juce::String safe;

        for (auto c : text)
            safe << (c < 0x20 || juce::String ("/\\:*?\"<>|").containsChar (c) ? (juce::juce_wchar) '_' : c);

        return safe;
    }

    juce::File getInstallWorkFolder (const cvn::UpdateInfo& info)
    {
        // "-" keeps the name from ever being "." or "..", so it is always one folder inside the root.
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile (InstallerConstants::tempFolderName)
            .getChildFile (makeSafeFileName (info.product) + "-" + makeSafeFileName (info.latestVersion));
    }

    juce::String formatDownloadSize (juce::int64 bytesDone, juce::int64 totalBytes)
    {
        constexpr double megabyte = 1048576.0;

        if (totalBytes <= 0)
            return juce::String::formatted ("%.1f MB", (double) bytesDone / megabyte);

        return juce::String::formatted ("%.1f MB of %.1f MB", (double) bytesDone / megabyte, (double) totalBytes / megabyte);
    }

    InstallResult makeFailedResult (const juce::String& message)
    {
        return { false, message, {} };
    }

    bool isInIgnoredFolder (const juce::File& root, const juce::File& file)
    {
        for (auto item = file; item != root && item.isAChildOf (root); item = item.getParentDirectory())
        {
            const auto name = item.getFileName();

            if (name == "__MACOSX" || name.startsWith ("._"))
                return true;
        }

        return false;
    }

    void findBundles (const juce::File& root, const juce::String& extension, juce::Array<juce::File>& result)
    {
        const auto wildcard = "*" + extension;
        const auto noLinks = juce::File::FollowSymlinks::no;

        for (const auto& folder : root.findChildFiles (juce::File::findDirectories, true, wildcard, noLinks))
            if (! isInIgnoredFolder (root, folder))
                result.addIfNotAlreadyThere (folder);

        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, wildcard, noLinks))
        {
            if (isInIgnoredFolder (root, file))
                continue;

            bool insideListed = false;

            for (const auto& listed : result)
                insideListed = insideListed || (listed.isDirectory() && file.isAChildOf (listed));

            if (! insideListed)
                result.addIfNotAlreadyThere (file);
        }
    }

    bool installBundle (const juce::File& bundle, const juce::File& destination, juce::String& error, bool mayMoveSource)
    {
        if (! destination.isDirectory() && ! destination.createDirectory().wasOk())
        {
            error = "Couldn't create " + destination.getFullPathName();
            return false;
        }

        const auto target = destination.getChildFile (bundle.getFileName());
        const auto targetPath = toPath (target);
        const auto incoming = fs::u8path ((target.getFullPathName() + ".new").toRawUTF8());
        const auto previous = fs::u8path ((target.getFullPathName() + ".previous").toRawUTF8());

        // An install that was cut off may have left its new copy half-built, or the old copy set
        // aside with nothing in its place.
        if (! pathExists (targetPath) && pathExists (previous))
            renamePath (previous, targetPath);

        removeAll (incoming);
        removeAll (previous);

        const auto copyError = "Couldn't copy " + bundle.getFileName() + " into " + destination.getFullPathName();
        const auto replaceError = "Couldn't replace the existing " + target.getFileName()
                                + " (it may be in use - close your DAW and retry)";

        const auto source = toPath (bundle);
        const bool moved = mayMoveSource && ! fs::is_symlink (fs::symlink_status (source)) && renamePath (source, incoming);

        if (! moved && ! copyWithoutLinks (source, incoming))
        {
            removeAll (incoming);
            error = copyError;
            return false;
        }

        const bool hadOld = pathExists (targetPath);

        if (hadOld && ! renamePath (targetPath, previous))
        {
            removeAll (incoming);
            error = replaceError;
            return false;
        }

        if (! renamePath (incoming, targetPath))
        {
            if (hadOld)
                renamePath (previous, targetPath);

            removeAll (incoming);
            error = replaceError;
            return false;
        }

        // Files of the old copy that are still held open stay behind; the next install retries.
        removeAll (previous);
        return true;
    }

    //==============================================================================================
    UnpackOutcome unpackArchive (const juce::File& archive, const juce::File& folder)
    {
        juce::ZipFile zip (archive);

        if (zip.getNumEntries() == 0)
            return UnpackOutcome::emptyOrInvalid;

        // Everything is checked before anything is written, so a bad archive leaves nothing behind.
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto* entry = zip.getEntry (i);
            const auto path = entry->filename.replaceCharacter ('\\', '/');

            if (entry->isSymbolicLink || (path.isNotEmpty() && ! folder.getChildFile (path).isAChildOf (folder)))
                return UnpackOutcome::failed;
        }

        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (! zip.uncompressEntry (i, folder, juce::ZipFile::OverwriteFiles::yes, juce::ZipFile::FollowSymlinks::no).wasOk())
                return UnpackOutcome::failed;

        return UnpackOutcome::unpacked;
    }

    //==============================================================================================
    InstallResult installPlugin (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                                 const InstallOptions& options)
    {
        if (info.url.isEmpty())
            return makeFailedResult ("The feed has no download URL for this platform.");

        const auto work = getInstallWorkFolder (info);
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile (InstallerConstants::tempFolderName);

        // Work happens, and deletion reaches, only directly inside our own temporary folder.
        if (root.isSymbolicLink() || work.getParentDirectory() != root)
            return makeFailedResult ("Couldn't create a temporary working directory.");

        deleteInside (work, root);

        if (! work.createDirectory().wasOk())
            return makeFailedResult ("Couldn't create a temporary working directory.");

        const auto archive = work.getChildFile ("artifact.zip");
        juce::String error;

        if (! downloadArtifact (info, archive, onProgress, error, options))
        {
            deleteInside (work, root);
            return makeFailedResult (error);
        }

        postProgress (onProgress, 0.93f, "Extracting...");

        const auto staging = work.getChildFile ("staging");

        if (! staging.createDirectory().wasOk() || ! staging.isDirectory())
            return makeFailedResult ("Couldn't create an extraction directory.");

        switch (unpackArchive (archive, staging))
        {
            case UnpackOutcome::emptyOrInvalid: return makeFailedResult ("The archive was empty or not a valid zip.");
            case UnpackOutcome::failed:         return makeFailedResult ("Couldn't extract the archive.");
            case UnpackOutcome::unpacked:       break;
        }

        juce::Array<juce::File> vst3Bundles, auBundles;
        findBundles (staging, ".vst3", vst3Bundles);
        findBundles (staging, ".component", auBundles);

        if (vst3Bundles.isEmpty() && auBundles.isEmpty())
            return makeFailedResult ("No plugin bundle was found inside the archive.");

        postProgress (onProgress, 0.97f, "Installing...");

        juce::Array<juce::File> allBundles (vst3Bundles);
        allBundles.addArray (auBundles);

        juce::Array<juce::File> installed;
        installEach (vst3Bundles, getVst3Folders(), "No VST3 install directory on this platform.",
                     allBundles, installed, error);

        const auto auFolders = getAuFolders();

        if (error.isEmpty() && ! auFolders.isEmpty())
            installEach (auBundles, auFolders, {}, allBundles, installed, error);

        if (error.isEmpty() && installed.isEmpty())
            error = "This archive holds no plugin that can be installed on this platform (only Audio Unit bundles).";

        deleteInside (work, root);

        if (error.isNotEmpty())
            return { false, error, installed };

        postProgress (onProgress, 1.0f, "Installed");

        return { true,
                 "Installed " + info.name + " " + info.latestVersion + " (" + juce::String (installed.size())
                     + (installed.size() == 1 ? " bundle)" : " bundles)"),
                 installed };
    }

    //==============================================================================================
    // Self-update

    namespace
    {
        /** The path as the content of a PowerShell single-quoted string: every character that
            PowerShell takes for a single quote is doubled. */
        juce::String quoteForPowerShell (const juce::File& file)
        {
            juce::String quoted;

            for (auto c : file.getFullPathName())
            {
                if (c == '\'' || c == 0x2018 || c == 0x2019 || c == 0x201A || c == 0x201B)
                    quoted << juce::String::charToString (c);

                quoted << juce::String::charToString (c);
            }

            return quoted;
        }

        /** The new program inside the unpacked archive: on Windows any ".exe", elsewhere a file
            named like the running executable; the shortest path wins, the first found among equals. */
        juce::File chooseNewExecutable (const juce::File& extracted, const juce::File& runningExecutable)
        {
            juce::Array<juce::File> found;

           #if JUCE_WINDOWS
            juce::ignoreUnused (runningExecutable);
            findBundles (extracted, ".exe", found);
           #else
            const auto name = runningExecutable.getFileName();
            juce::Array<juce::File> candidates;
            findBundles (extracted, name, candidates);

            for (const auto& candidate : candidates)
                if (candidate.getFileName() == name && candidate.existsAsFile())
                    found.add (candidate);
           #endif

            juce::File chosen;

            for (const auto& item : found)
                if (chosen == juce::File() || item.getFullPathName().length() < chosen.getFullPathName().length())
                    chosen = item;

            return chosen;
        }

        /** Hands over to the platform's update helper. */
        bool startPlatformHelper (const juce::File& newExecutable, const juce::File& runningExecutable,
                                  const juce::File& staging, const InstallOptions& options)
        {
            const auto start = options.startHelper ? options.startHelper : startUpdateHelper;

           #if JUCE_WINDOWS
            return start (makeSelfUpdateCommand (newExecutable, runningExecutable, staging));
           #else
            // Unpacking drops the execute permission the program had inside the archive.
            if (! newExecutable.setExecutePermission (true))
                return false;

            return start (makeShellSelfUpdateCommand (newExecutable, runningExecutable, staging, (int) ::getpid()));
           #endif
        }
    }

    juce::File getRunningExecutable()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }

    juce::File getSelfUpdateBackup (const juce::File& runningExecutable, const juce::File& stagingFolder)
    {
        return stagingFolder.getChildFile ("previous-" + runningExecutable.getFileName());
    }

    juce::StringArray makeSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                             const juce::File& stagingFolder)
    {
        const auto app = quoteForPowerShell (runningExecutable);
        const auto fresh = quoteForPowerShell (newExecutable);
        const auto staging = quoteForPowerShell (stagingFolder);
        const auto backup = quoteForPowerShell (getSelfUpdateBackup (runningExecutable, stagingFolder));

        // The old program is set aside, not deleted, until the new one is known to be in place.
        // A running executable can be renamed but not deleted, so the staging folder that holds
        // the old one goes only once the old program has ended; until then the new program is
        // not started, as this program allows one instance only.
        const auto script =
            "$ErrorActionPreference='SilentlyContinue';Start-Sleep -Seconds 1;"
            "for($i=0;$i -lt 20;$i++){Move-Item -LiteralPath '" + app + "' -Destination '" + backup + "';"
            "if(-not (Test-Path -LiteralPath '" + app + "')){break};Start-Sleep -Milliseconds 500};"
            "if(-not (Test-Path -LiteralPath '" + app + "')){Move-Item -LiteralPath '" + fresh + "' -Destination '" + app + "'};"
            "if((Test-Path -LiteralPath '" + app + "') -and -not (Test-Path -LiteralPath '" + fresh + "')){"
                "for($i=0;$i -lt 20;$i++){Remove-Item -LiteralPath '" + staging + "' -Recurse -Force;"
                "if(-not (Test-Path -LiteralPath '" + staging + "')){break};Start-Sleep -Milliseconds 500}}"
            "elseif(-not (Test-Path -LiteralPath '" + app + "')){Move-Item -LiteralPath '" + backup + "' -Destination '" + app + "'};"
            "Start-Process -FilePath '" + app + "'";

        return { "powershell", "-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", script };
    }

    juce::StringArray makeShellSelfUpdateCommand (const juce::File& newExecutable, const juce::File& runningExecutable,
                                                  const juce::File& stagingFolder, int processToAwait)
    {
        // Paths arrive as positional arguments, so no quoting of them is ever needed.
        const juce::String script =
            "app=$1 new=$2 staging=$3 backup=$4 pid=$5\n"
            "sleep 1\n"
            "i=0\n"
            "while [ \"$i\" -lt 20 ] && kill -0 \"$pid\" 2>/dev/null; do sleep 0.5; i=$((i+1)); done\n"
            "mv -f -- \"$app\" \"$backup\" 2>/dev/null\n"
            "[ -e \"$app\" ] || mv -f -- \"$new\" \"$app\" 2>/dev/null\n"
            "if [ -e \"$app\" ] && [ ! -e \"$new\" ]; then rm -rf -- \"$staging\"\n"
            "elif [ ! -e \"$app\" ]; then mv -f -- \"$backup\" \"$app\"; fi\n"
            "exec \"$app\"\n";

        return { "/bin/sh", "-c", script, "rackhold-update",
                 runningExecutable.getFullPathName(), newExecutable.getFullPathName(),
                 stagingFolder.getFullPathName(),
                 getSelfUpdateBackup (runningExecutable, stagingFolder).getFullPathName(),
                 juce::String (processToAwait) };
    }

    bool startUpdateHelper (const juce::StringArray& command)
    {
        if (command.isEmpty())
            return false;

       #if ! JUCE_WINDOWS
        // A fork succeeds whether or not the program can then be run, so look first.
        const juce::File interpreter (command[0]);

        if (! juce::File::isAbsolutePath (command[0]) || ! interpreter.existsAsFile()
            || ::access (interpreter.getFullPathName().toRawUTF8(), X_OK) != 0)
            return false;
       #endif

        // The helper outlives this program; nobody waits for it.
        juce::ChildProcess helper;
        return helper.start (command, 0);
    }

    //==============================================================================================
    InstallResult updateSelf (const cvn::UpdateInfo& info, const InstallProgressCallback& onProgress,
                              const InstallOptions& options)
    {
        if (info.url.isEmpty())
            return makeFailedResult ("The feed has no self-update download for this platform.");

        const auto app = options.runningExecutable ? options.runningExecutable() : getRunningExecutable();

        if (app.getFullPathName().isEmpty() || app.getFileName().isEmpty())
            return makeFailedResult ("Couldn't locate the running application to update.");

        const auto folder = app.getParentDirectory();
        const auto staging = folder.getChildFile (app.getFileName() + ".staging-"
                                                  + juce::String (juce::Time::currentTimeMillis()));

        // Only this one folder beside the executable is ever worked in or deleted.
        auto removeStaging = [&] { if (staging.getParentDirectory() == folder) staging.deleteRecursively (false); };

        if (staging.getParentDirectory() != folder)
            return makeFailedResult ("Couldn't write beside the app to stage the update (permissions?).");

        removeStaging();

        if (! staging.createDirectory().wasOk() || ! staging.isDirectory())
            return makeFailedResult ("Couldn't write beside the app to stage the update (permissions?).");

        juce::String error;

        if (! downloadArtifact (info, staging.getChildFile ("update.zip"), onProgress, error, options))
        {
            removeStaging();
            return makeFailedResult (error);
        }

        postProgress (onProgress, 0.93f, "Extracting...");

        const auto extracted = staging.getChildFile ("extracted");

        if (! extracted.createDirectory().wasOk() || ! extracted.isDirectory())
            return makeFailedResult ("Couldn't create an extraction directory.");

        switch (unpackArchive (staging.getChildFile ("update.zip"), extracted))
        {
            case UnpackOutcome::emptyOrInvalid: return makeFailedResult ("The update archive was empty or not a valid zip.");
            case UnpackOutcome::failed:         return makeFailedResult ("Couldn't extract the update archive.");
            case UnpackOutcome::unpacked:       break;
        }

        const auto newExecutable = chooseNewExecutable (extracted, app);

        if (newExecutable == juce::File())
            return makeFailedResult ("No application was found inside the update archive.");

        postProgress (onProgress, 0.99f, "Restarting...");

        if (! startPlatformHelper (newExecutable, app, staging, options))
        {
            removeStaging();
            return makeFailedResult ("Couldn't start the update helper.");
        }

        return { true, "Update " + info.latestVersion + " staged - restarting the Rackhold...", { app } };
    }
}
