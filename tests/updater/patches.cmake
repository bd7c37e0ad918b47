# Patches by Debian's bsdiff, made where the tests are built, so that the tests of the Windows build find them under
# Wine too: one from an old build to next_release, and one of a large file whose parts moved and changed.
set(patches ${CMAKE_CURRENT_BINARY_DIR}/updater/patches)
set(outputs ${patches}/old_build ${patches}/next_release.patch ${patches}/data.old ${patches}/data.new
    ${patches}/data.patch)
add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/updater/make_patches ${patches} $<TARGET_FILE:next_release>
    DEPENDS next_release ${CMAKE_CURRENT_SOURCE_DIR}/updater/make_patches VERBATIM)
add_custom_target(updater_patches DEPENDS ${outputs})
add_dependencies(updater_tests updater_patches)
