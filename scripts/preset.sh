# Sourced by the other scripts: the CMake preset in use and its build folder.
preset=${VANTELO_PRESET:-release}
build_dir=build
[ "$preset" = release ] || build_dir=build-$preset
