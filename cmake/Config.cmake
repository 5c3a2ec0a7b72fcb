# Build-time settings, each in one place.

# Where the maker's update feed lives when CVN_FEED_URL does not say otherwise.
set(RACKHOLD_DEFAULT_FEED_BASE "https://updates.corvane.example/rackhold" CACHE STRING "Default update-feed base URL")

add_library(rackhold_config INTERFACE)
target_compile_definitions(rackhold_config INTERFACE
  RACKHOLD_DEFAULT_FEED_BASE="${RACKHOLD_DEFAULT_FEED_BASE}")
