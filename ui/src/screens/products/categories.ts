// A category as the products screen names it: its parent's name and " › " before its own.
import type { Category } from '../../bridge/operations.generated';

export function categoryLabel(category: Category, all: readonly Category[]): string {
  const parent = category.parentId ? all.find((c) => c.id === category.parentId) : undefined;
  return parent ? `${parent.name} › ${category.name}` : category.name;
}
