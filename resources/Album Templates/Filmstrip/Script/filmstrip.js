/* Filmstrip: keyboard navigation, the current photograph in the strip, and the slideshow. */
(function () {
  'use strict';
  var $ = function (s) { return document.querySelector(s); };
  var shown = function (el) { return el && el.offsetParent !== null; };
  var go = function (href, play) { location.href = href + (play ? '#play' : ''); };
  var plain = function (e) { return !(e.altKey || e.ctrlKey || e.metaKey); };

  if (document.body.className.indexOf('index') >= 0) {
    var names = Array.prototype.slice.call(document.querySelectorAll('.folder .name'));
    document.addEventListener('keydown', function (e) {
      if (!plain(e) || !names.length) return;
      var i = names.indexOf(document.activeElement), k = e.key, t = -1;
      if (i < 0) { if (/^Arrow/.test(k)) t = 0; }
      else if (k === 'ArrowRight') t = Math.min(i + 1, names.length - 1);
      else if (k === 'ArrowLeft') t = Math.max(i - 1, 0);
      else if (k === 'ArrowDown' || k === 'ArrowUp') {
        var r = names[i].getBoundingClientRect(), bd = 1e9;
        t = i;
        names.forEach(function (a, j) {
          var q = a.getBoundingClientRect();
          var ok = k === 'ArrowDown' ? q.top > r.bottom : q.bottom < r.top;
          var d = Math.abs(q.top - r.top) * 4 + Math.abs(q.left - r.left);
          if (ok && d < bd) { bd = d; t = j; }
        });
      }
      if (t >= 0) { e.preventDefault(); names[t].focus(); }
    });
    return;
  }

  /* view page */
  var film = $('#film'), items = Array.prototype.slice.call(film.querySelectorAll('a'));
  var here = -1, self = location.href.split('#')[0];
  var same = function (a, b) {
    try { return decodeURIComponent(a) === decodeURIComponent(b); } catch (x) { return a === b; }
  };
  items.forEach(function (a, i) {
    var img = a.querySelector('img');
    if (img) img.alt = 'Photograph ' + (i + 1) + ' of ' + items.length;
    if (here < 0 && same(a.href, self)) here = i;
  });
  if (here >= 0) {
    var cur = items[here];
    cur.setAttribute('aria-current', 'page');
    cur.parentNode.className += ' here';
    $('#count').textContent = (here + 1) + ' / ' + items.length;
    var center = function () {
      film.scrollLeft = cur.parentNode.offsetLeft - (film.clientWidth - cur.parentNode.offsetWidth) / 2;
    };
    center();
    window.addEventListener('load', center);
    window.addEventListener('resize', center);
  }

  var play = $('#play'), timer = 0;
  var nextSlide = function () {
    var n = play.getAttribute('data-next');
    if (n) go(new URL(n, self).href, true);
    else if (items.length > 1) go(items[0].href, true);
    else stop();
  };
  var start = function () {
    play.setAttribute('aria-pressed', 'true');
    play.lastElementChild.textContent = 'Pause';
    play.firstChild.nodeValue = '\u275A\u275A ';
    timer = setTimeout(nextSlide, 4000);
  };
  var stop = function () {
    clearTimeout(timer); timer = 0;
    play.setAttribute('aria-pressed', 'false');
    play.lastElementChild.textContent = 'Slideshow';
    play.firstChild.nodeValue = '\u25B6 ';
    if (location.hash === '#play') history.replaceState(null, '', self);
  };
  var toggle = function () { if (timer) stop(); else start(); };
  play.addEventListener('click', toggle);
  if (location.hash === '#play' && items.length > 1) start();
  if (items.length < 2) play.hidden = true;

  document.addEventListener('keydown', function (e) {
    if (!plain(e)) return;
    var k = e.key, a = null;
    if (k === ' ' || k === 'Spacebar') {
      if (document.activeElement === play || items.length < 2) return;
      e.preventDefault(); toggle(); return;
    }
    if (k === 'ArrowLeft') a = $('a[rel=prev]');
    else if (k === 'ArrowRight') a = $('a[rel=next]');
    else if (k === 'Home') a = items[0];
    else if (k === 'End') a = items[items.length - 1];
    else if (k === 'ArrowUp' || k === 'Escape') a = $('a[rel=index]');
    if (a && (shown(a) || items.indexOf(a) >= 0)) { e.preventDefault(); go(a.href, !!timer); }
  });
})();
