'use strict';
// The accessible mirror of the screen. The app draws everything into one canvas,
// where a screen reader finds nothing; beside it, this keeps a tree of real
// elements that matches what the app offers (web/access.cpp): each button as a
// focusable <button> with its caption, placed over the place where it is drawn,
// and each text (a card's name, the reading, the card of the day, the popup) as
// paragraphs read whole. A polite live region says the heading of each new screen.
//
// Kept in step by polling: on every animation frame the page asks for the
// snapshot's two numbers, and for the snapshot itself only when one changed.
// The elements are invisible and let touches through to the canvas; the app
// draws the focus ring itself, where the keyboard's focus is.
(function () {
  const canvas = document.getElementById('canvas');

  const root = document.createElement('main');
  root.id = 'mirror';
  Object.assign(root.style, {
    position: 'fixed', left: '0', top: '0', width: '0', height: '0', margin: '0', padding: '0',
    overflow: 'clip', pointerEvents: 'none', zIndex: '1', opacity: '0',
  });
  const live = document.createElement('div');
  live.id = 'announce';
  live.setAttribute('aria-live', 'polite');
  live.setAttribute('role', 'status');
  Object.assign(live.style, {
    position: 'fixed', left: '0', top: '0', width: '1px', height: '1px', overflow: 'hidden',
    clipPath: 'inset(50%)', whiteSpace: 'nowrap',
  });
  document.body.append(root, live);

  const elements = new Map();  // node id -> element
  let version = -1, places = -1, screen = '', title = '', nodes = [];
  let scale = 1, heldKey = null;

  // The exports exist before the program has started; calling one then throws.
  const api = () => (window.Module && Module.calledRun && Module._tarot_access_version ? Module : null);

  // The app letterboxes its 1024 x 600 screen into the canvas, centred.
  const fit = () => {
    const r = canvas.getBoundingClientRect();
    scale = Math.min(r.width / 1024, r.height / 600) || 1;
    Object.assign(root.style, {
      left: r.left + (r.width - 1024 * scale) / 2 + 'px', top: r.top + (r.height - 600 * scale) / 2 + 'px',
      width: 1024 * scale + 'px', height: 600 * scale + 'px',
    });
  };

  const place = (el, n) => {
    Object.assign(el.style, {
      position: 'absolute', left: n.x * scale + 'px', top: n.y * scale + 'px',
      width: Math.max(1, n.w * scale) + 'px', height: Math.max(1, n.h * scale) + 'px',
      margin: '0', padding: '0', border: '0', background: 'none', overflow: 'hidden',
    });
  };

  // A text's lines as paragraphs: the app breaks them with CR LF.
  const paragraphs = (text) => text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== '');

  // What an element shows: one that shows the same is kept.
  const keyOf = (n) => [n.role, n.kind, n.caption, n.detail, n.on_screen, n.texts.join('\u0001')].join('\u0000');

  const idOf = (el) => (el && el.dataset && el.dataset.node ? Number(el.dataset.node) : -1);

  const make = (n) => {
    let el;
    if (n.role === 'button') {
      el = document.createElement('button');
      el.type = 'button';
      el.textContent = n.caption;
      if (n.detail) el.setAttribute('aria-description', n.detail);
      // Off the screen (the browser's later rows) it is read and pressed, but Tab passes it over.
      el.tabIndex = n.on_screen ? 0 : -1;
    } else {
      el = document.createElement('div');
      n.texts.forEach((text, i) => {
        const lines = paragraphs(text);
        if (n.role === 'heading' && i === 0) {
          const h = document.createElement('h1');
          h.textContent = lines.join(' ');
          el.append(h);
        } else {
          for (const line of lines) {
            // A rule of underscores (the popup's) is a separator, not words to read out.
            const p = document.createElement(/^_{3,}$/.test(line.trim()) ? 'hr' : 'p');
            if (p.tagName === 'P') p.textContent = line;
            el.append(p);
          }
        }
      });
    }
    el.dataset.node = String(n.id);
    el.dataset.key = keyOf(n);
    return el;
  };

  // Brings the elements in line with the snapshot, keeping the ones that did not
  // change (and with them the focus and a screen reader's place).
  const update = (snap) => {
    const focused = idOf(document.activeElement);
    const wanted = [];
    const heading = snap.nodes.some((n) => n.role === 'heading');
    if (!heading && snap.title) {
      let h = elements.get('title');
      if (!h || h.textContent !== snap.title) {
        h = document.createElement('h1');
        h.textContent = snap.title;
        Object.assign(h.style, { position: 'absolute', left: '0', top: '0', margin: '0', fontSize: '1px' });
        elements.set('title', h);
      }
      wanted.push(h);
    }
    const seen = new Set(['title']);
    for (const n of snap.nodes) {
      let el = elements.get(n.id);
      if (!el || el.dataset.key !== keyOf(n)) {
        el = make(n);
        elements.set(n.id, el);
      }
      place(el, n);
      seen.add(n.id);
      wanted.push(el);
    }
    for (const [id, el] of elements) {
      if (!seen.has(id) || (id === 'title' && !wanted.includes(el))) {
        el.remove();
        elements.delete(id);
      }
    }
    // In reading order; an element already in its place is not moved.
    wanted.forEach((el, i) => {
      if (root.children[i] !== el) root.insertBefore(el, root.children[i] || null);
    });
    while (root.children.length > wanted.length) root.lastElementChild.remove();
    const again = elements.get(focused);
    if (focused >= 0 && again && document.activeElement !== again) again.focus({ preventScroll: true });
  };

  const follow = (M) => {
    // The app's focus, moved by a Tab it was given itself (nothing of the page had
    // the focus then): the page's focus follows, so that a screen reader says it.
    const f = M._tarot_access_focus();
    const active = document.activeElement;
    if (f >= 0 && idOf(active) !== f && (active === document.body || active === canvas || root.contains(active))) {
      const el = elements.get(f);
      if (el) el.focus({ preventScroll: true });
    }
  };

  const tick = () => {
    requestAnimationFrame(tick);
    const M = api();
    if (!M) return;
    const v = M._tarot_access_version(), p = M._tarot_access_places();
    if (v !== version) {
      const snap = JSON.parse(M.UTF8ToString(M._tarot_access_snapshot()));
      fit();
      update(snap);
      if (snap.screen !== screen || snap.title !== title) {
        // Emptied first, so that the same heading twice (a screen dealt again) is said again.
        live.textContent = '';
        setTimeout(() => { live.textContent = snap.title; }, 50);
      }
      screen = snap.screen;
      title = snap.title;
      nodes = snap.nodes;
    } else if (p !== places) {
      // Only places: "id x y w h" a line.
      const byId = new Map(nodes.map((n) => [n.id, n]));
      for (const line of M.UTF8ToString(M._tarot_access_places_text()).split('\n')) {
        const [id, x, y, w, h] = line.split(' ').map(Number);
        const n = byId.get(id);
        if (!n) continue;
        Object.assign(n, { x, y, w, h });
        const el = elements.get(id);
        if (el) place(el, n);
      }
    }
    version = v;
    places = p;
    follow(M);
  };

  window.addEventListener('resize', () => {
    fit();
    for (const n of nodes) {
      const el = elements.get(n.id);
      if (el) place(el, n);
    }
  });

  // A button of the mirror answers as the app's button does: a screen reader's
  // activation (a click) is a tap; Enter or Space held is the finger held.
  const button = (event) => (event.target instanceof HTMLButtonElement && root.contains(event.target) ? event.target : null);
  root.addEventListener('click', (event) => {
    const b = button(event);
    const M = api();
    if (b && M) M._tarot_access_activate(idOf(b));
  });
  root.addEventListener('focusin', (event) => {
    const M = api();
    if (M && button(event)) M._tarot_access_set_focus(idOf(event.target));
  });
  root.addEventListener('focusout', (event) => {
    const M = api();
    if (M && !root.contains(event.relatedTarget)) M._tarot_access_set_focus(-1);
  });
  // Tab, Enter and Space on a mirror button are the page's, not the canvas's:
  // kept from the app's own key handling, which listens on the window. Escape and
  // Backspace go on to it as the back key.
  root.addEventListener('keydown', (event) => {
    const b = button(event);
    if (!b) return;
    if (event.key === 'Tab') {
      event.stopPropagation();
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.stopPropagation();
      event.preventDefault();  // no click of its own: the press is the app's
      const M = api();
      if (!event.repeat && heldKey === null && M && M._tarot_access_press(idOf(b))) heldKey = event.key;
    }
  });
  root.addEventListener('keyup', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    if (button(event)) {
      event.stopPropagation();
      event.preventDefault();
    }
    if (heldKey === event.key) {
      heldKey = null;
      const M = api();
      if (M) M._tarot_access_release();
    }
  });

  requestAnimationFrame(tick);
})();
