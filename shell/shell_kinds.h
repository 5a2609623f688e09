// The kinds of the app shell, one family per file, and the screens' start code.
// register_shell (shell.cpp) calls each of these once, before the screens exist.
#pragma once

namespace tarot {

struct App;

void register_fondo(App& app);           // fondo.cpp: the background every screen places first
void register_navigation(App& app);      // navigation.cpp: menu, topic, back and close buttons
void register_topic_heading(App& app);   // topic_heading.cpp: texto_chooseonetopic
void register_menu_heading(App& app);    // menu_heading.cpp: texto_tarotreading
void register_logo(App& app);            // logo.cpp: LogoDentro and LogoFuera
void register_sound_switch(App& app);    // sound_switch.cpp: sound
void register_store_links(App& app);     // store_link.cpp: boton_yourprofile, boton_rate
void install_ad_start_code(App& app);    // ads.cpp: start code added to rm_splash and rm_main

}  // namespace tarot
