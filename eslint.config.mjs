// eslint over the project's JavaScript: the page's scripts (web/, run by browsers as plain
// scripts), its service worker, and the node scripts of the tests, benchmarks and tools.
// `make format-check` runs it with the eslint that tests/e2e/package.json pins (installed by
// scripts/install-deps.sh test), whose packages this file takes from tests/e2e/node_modules.
import { createRequire } from 'node:module';

const require = createRequire(new URL('./tests/e2e/package.json', import.meta.url));
const js = require('@eslint/js');
const globals = require('globals');

export default [
  { ignores: ['**/node_modules/', 'build*/', 'bench/lighthouse/', 'obj-*/', 'debian/klok94/'] },
  js.configs.recommended,
  {
    // Every script here is strict: the page's scripts say so at their top, and node's files are
    // CommonJS modules that say so too.
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      eqeqeq: ['error', 'always'],
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    // The page's scripts load in the order index.html gives (embed.js, page.js,
    // accessible_text.js, klok94.js) and share two globals: the view of embed.js and the
    // program's Module of page.js.
    files: ['web/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser } },
  },
  // embed.js's functions read Module only once the page runs, after page.js has set it.
  { files: ['web/embed.js'], languageOptions: { globals: { Module: 'readonly' } } },
  { files: ['web/page.js'], languageOptions: { globals: { klokView: 'readonly' } } },
  { files: ['web/accessible_text.js'], languageOptions: { globals: { klokView: 'readonly', Module: 'readonly' } } },
  {
    files: ['web/service_worker.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['tests/e2e/*.js', 'tests/e2e/browser/*.js', 'bench/*.js', 'tools/*.js'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    files: ['*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
];
