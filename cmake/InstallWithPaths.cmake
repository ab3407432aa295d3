# Run by `cmake --install`: installs a file whose text names installed paths
# (the program, the hosts helper), computed from the prefix of this install,
# CMAKE_INSTALL_PREFIX as `cmake --install --prefix` sets it, not from the
# prefix the build was configured with. A menu entry or a polkit action that
# named the configured prefix would point at nothing after an install
# elsewhere, and KDE Plasma would withhold its window management.
#
# Set before it (install(CODE)): QM_INSTALL_SOURCE (the template: a line
# "Exec=" is made to run the installed program; @QM_INSTALLED_PROGRAM@,
# @QM_HOSTS_HELPER_INSTALL_PATH@ and @QUILLMOOR_WEBSITE_URL@ are replaced),
# QM_INSTALL_DESTINATION (a folder below the prefix, or absolute),
# QM_INSTALL_NAME, QM_INSTALL_BINDIR, QM_INSTALL_LIBEXECDIR (as
# GNUInstallDirs gives them) and QUILLMOOR_WEBSITE_URL.

if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  message(FATAL_ERROR "Quillmoor installs at an absolute prefix only, not at \"${CMAKE_INSTALL_PREFIX}\": "
    "the menu entry and the polkit action name the installed files by absolute path")
endif()

function(qm_under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

qm_under_prefix(_qm_bindir "${QM_INSTALL_BINDIR}")
qm_under_prefix(_qm_libexecdir "${QM_INSTALL_LIBEXECDIR}")
qm_under_prefix(_qm_destination "${QM_INSTALL_DESTINATION}")
set(QM_INSTALLED_PROGRAM "${_qm_bindir}/quillmoor")
set(QM_HOSTS_HELPER_INSTALL_PATH "${_qm_libexecdir}/quillmoor/quillmoor-hosts-helper")

file(READ "${QM_INSTALL_SOURCE}" _qm_text)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${QM_INSTALLED_PROGRAM}" _qm_text "${_qm_text}")
string(CONFIGURE "${_qm_text}" _qm_text @ONLY)

set(_qm_file "$ENV{DESTDIR}${_qm_destination}/${QM_INSTALL_NAME}")
message(STATUS "Installing: ${_qm_file}")
file(WRITE "${_qm_file}" "${_qm_text}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_qm_file}")
