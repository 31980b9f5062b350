# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). The
# debug-symbols package of CMake 3.25 lists its file in md5sums by the build
# folder's absolute path, and has no copyright: it is made again with the path
# inside the package, and its documentation folder pointing to the game's, as
# Debian's own -dbgsym packages do.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
        continue()
    endif()
    set(root "${package}.d")
    file(REMOVE_RECURSE "${root}")
    execute_process(COMMAND dpkg-deb -R "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
    file(READ "${root}/DEBIAN/md5sums" sums)
    string(REGEX REPLACE "  [^\n]*/(usr/lib/debug/)" "  \\1" sums "${sums}")
    file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
    file(MAKE_DIRECTORY "${root}/usr/share/doc")
    file(CREATE_LINK ${CPACK_PACKAGE_NAME} "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym" SYMBOLIC)
    execute_process(COMMAND chmod 0755 "${root}/usr/share" "${root}/usr/share/doc" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND chmod 0644 "${root}/DEBIAN/md5sums" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${root}" "${package}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${root}")
endforeach()
