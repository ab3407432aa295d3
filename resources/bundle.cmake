# The resource bundle "Quillmoor_Quillmoor": the application icon, translation tables, icons,
# illustrations and block lists, compiled in under
# :/Quillmoor_Quillmoor/Resources/. It belongs to the core library because the
# localisation manager reads the translation tables there; Qt hands the
# resource objects on to every program that links the library, so the
# registration is not lost in the static archive.
set(QM_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)
file(GLOB_RECURSE QM_BUNDLE_FILES CONFIGURE_DEPENDS
  ${QM_RESOURCES_DIR}/appicon*.png
  ${QM_RESOURCES_DIR}/i18n/*.json
  ${QM_RESOURCES_DIR}/icons/*.svg
  ${QM_RESOURCES_DIR}/icons/symbols.json
  ${QM_RESOURCES_DIR}/illustrations/*.webp
  ${QM_RESOURCES_DIR}/illustrations/*.svg
  ${QM_RESOURCES_DIR}/illustrations/*.png
  ${QM_RESOURCES_DIR}/block-lists/*.json)
# Compressed with zlib, whose decoder the program has in memory anyway (for
# PNG pictures), not with Qt's default zstd, whose decoder would be loaded
# (and stay resident, some 190 KiB) for the start's texts and symbols alone.
# Stored as they are, the files would cost more: the program's pages that
# hold them stay resident once read.
qt_add_resources(quillmoor_core quillmoor_bundle
  PREFIX /Quillmoor_Quillmoor/Resources
  BASE ${QM_RESOURCES_DIR}
  OPTIONS --compress-algo zlib
  FILES ${QM_BUNDLE_FILES})
