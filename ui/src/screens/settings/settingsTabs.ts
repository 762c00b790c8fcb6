// The tabs of the settings screen, in order, and which of them a session sees.
import type { Permission } from '../../bridge/operations.generated';

export type SettingsTab = 'business' | 'users' | 'stores';

export function visibleTabs(can: (permission: Permission) => boolean): SettingsTab[] {
  return can('user.manage') ? ['business', 'users', 'stores'] : ['business', 'stores'];
}

// An optional text as the host stores it: trimmed, and none when nothing remains.
export function given(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

// The recovery key in groups of eight digits, easier to copy onto paper.
export function keyGroups(key: string): string[] {
  return key.match(/.{1,8}/g) ?? [];
}

// Points a purchase earns and what they are worth, for the loyalty example line.
export function loyaltyExample(
  purchase: number,
  amountPerPoint: number,
  pointValue: number,
): { points: number; worth: number } {
  const points = amountPerPoint > 0 ? Math.floor(purchase / amountPerPoint) : 0;
  return { points, worth: points * pointValue };
}

// An amount in minor units as the text of an amount field ("100,00").
export function amountText(amount: number, decimals: number): string {
  return (amount / 10 ** decimals).toFixed(decimals).replace('.', ',');
}
