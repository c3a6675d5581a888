// axe-core (npm, tests/web's lock file), the checker of the web's
// accessibility rules, run on a page as it is now:
//   const violations = await axeViolations(page);   // [] when none
// The rules: WCAG 2.2 A and AA, and axe's best practices.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const source = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export const AXE_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

// Each violation as "rule: what it says (the elements)".
export async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.evaluate(source);
  const violations = await page.evaluate(tags => axe.run(document, { runOnly: { type: 'tag', values: tags } })
    .then(r => r.violations.map(v => `${v.id}: ${v.help} (${v.nodes.map(n => n.target.join(' ')).join(', ')})`)), AXE_TAGS);
  return violations;
}
