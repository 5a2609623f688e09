# The browser build (emcmake) runs no program of its own while building: the
# card-text compiler and the asset generator come from a desktop build of the
# same tree, given as TAROT_HOST_BUILD (scripts/web.sh makes it).
set(TAROT_HOST_BUILD "" CACHE PATH "A desktop build of this tree with cards_embed and the assets built")
if(NOT EXISTS "${TAROT_HOST_BUILD}/catalogue/cards_embed" OR NOT EXISTS "${TAROT_HOST_BUILD}/assets/manifest.json")
  message(FATAL_ERROR "TAROT_HOST_BUILD must be a desktop build with cards_embed and the assets built")
endif()
add_executable(cards_embed IMPORTED)
set_target_properties(cards_embed PROPERTIES IMPORTED_LOCATION "${TAROT_HOST_BUILD}/catalogue/cards_embed")
set(TAROT_ASSETS_DIR "${TAROT_HOST_BUILD}/assets")

# emscripten's libc++ lacks the floating-point <charconv>; exceptions are off
# by default there and the app uses them.
add_compile_options(-fexceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/engine/web/charconv_compat.h")
add_link_options(-fexceptions)
