// The login panel of the project's web pages. The server keeps the session in a cookie that
// scripts cannot read, so the page remembers (for this browser tab) only whom it logged in; the
// server's replies stay the judge of whether a write may happen.
'use strict';

const QmSession = (() => {
  const kUserKey = 'quillmar.user';
  const listeners = [];

  function user() {
    return sessionStorage.getItem(kUserKey) || '';
  }

  function form(pairs) {
    return pairs.map(([key, value]) => key + '=' + encodeURIComponent(value)).join('&');
  }

  async function reply(response) {
    try {
      return await response.json();
    } catch {
      return { RESULT: 'FAIL', RESULT_CODE: 'HTTP_' + response.status, MESSAGE: '' };
    }
  }

  function changed() {
    for (const listener of listeners)
      listener(user());
  }

  async function login(userid, password) {
    const answer = await reply(await fetch('/login', {
      method: 'POST',
      body: form([['userid', userid], ['password', password]]),
    }));
    if (answer.RESULT === 'OK')
      sessionStorage.setItem(kUserKey, userid);
    changed();
    return answer;
  }

  async function logout() {
    const answer = await reply(await fetch('/logout?' + form([['userid', user()]])));
    sessionStorage.removeItem(kUserKey);
    changed();
    return answer;
  }

  // The server has said the session is gone (a write answered that a login is needed).
  function forget() {
    if (!user())
      return;
    sessionStorage.removeItem(kUserKey);
    changed();
  }

  // Wires the panel of the page: the form #qm-login (#qm-userid, #qm-password), the
  // logged-in part #qm-session with #qm-user and #qm-logout, and #qm-login-state for the last
  // answer.
  function mount(onChange) {
    const loginForm = document.getElementById('qm-login');
    const session = document.getElementById('qm-session');
    const shownUser = document.getElementById('qm-user');
    const state = document.getElementById('qm-login-state');
    const show = (name) => {
      loginForm.hidden = name !== '';
      session.hidden = name === '';
      shownUser.textContent = name;
    };
    listeners.push(show);
    if (onChange)
      listeners.push(onChange);
    loginForm.addEventListener('submit', async (event) => {
      event.preventDefault();
      const password = document.getElementById('qm-password');
      const answer = await login(document.getElementById('qm-userid').value, password.value);
      password.value = '';
      state.textContent = answer.RESULT === 'OK' ? '' : answer.MESSAGE || answer.RESULT_CODE;
    });
    document.getElementById('qm-logout').addEventListener('click', async () => {
      await logout();
      state.textContent = '';
    });
    show(user());
  }

  return { user, login, logout, forget, mount, form, reply };
})();
