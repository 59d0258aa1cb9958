// axe-core's check of the page as it is, for the browser tests: axeCheck(page, check) gives
// axe(moment), a check that axe (WCAG 2 A and AA, and its best practices) finds no violation.
// axe-core comes from npm (tests/e2e/package.json), installed by scripts/install-deps.sh test;
// it is put into the page by the test alone, never served with it.
'use strict';

const fs = require('fs');

const axeTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

function axeSource() {
    try {
        return fs.readFileSync(require.resolve('axe-core/axe.min.js', { paths: [__dirname] }), 'utf8');
    } catch {
        return null;
    }
}

function axeCheck(page, check) {
    const source = axeSource();
    check('axe-core is installed', source !== null, 'axe-core is not installed in tests/e2e/node_modules: run scripts/install-deps.sh test');
    return async (moment) => {
        if (!(await page.evaluate('typeof axe !== "undefined"'))) await page.evaluate(source);
        const violations = await page.evaluate(`axe.run(document, { runOnly: { type: 'tag', values: ${JSON.stringify(axeTags)} } })
            .then((r) => r.violations.map((v) => v.id + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')'))`);
        check(`${moment}: axe finds no violation`, violations.length === 0, `${moment}: axe finds ${violations.join('; ')}`);
    };
}

module.exports = { axeCheck };
